// Qt's own texts and formats in Korean, whatever the user's locale: its
// Korean catalogue, the few strings that catalogue lacks, and the Korean
// locale for the numbers, sizes and dates Qt's widgets format.
#pragma once

#include <QTranslator>
#include <memory>
#include <vector>

namespace user {

// Installs the translators (the caller keeps them alive while Qt runs) and
// makes Korean the default locale.
std::vector<std::unique_ptr<QTranslator>> useKoreanForQt();

}  // namespace user
