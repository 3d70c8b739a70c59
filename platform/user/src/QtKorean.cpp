#include "QtKorean.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>

namespace user {

namespace {

// Qt 6 moved the file dialog's type names ("Folder") to a context of their
// own that Qt's Korean catalogue has no entries for yet; these are they.
class FileTypeNames : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    (void)disambiguation;
    (void)n;
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !source) return {};
    static const struct {
      const char* english;
      const char16_t* korean;
    } names[] = {{"Folder", u"폴더"},         {"Drive", u"드라이브"}, {"File", u"파일"},
                 {"%1 File", u"%1 파일"},      {"Shortcut", u"바로 가기"}, {"Alias", u"별칭"},
                 {"Unknown", u"알 수 없음"}};
    for (const auto& name : names)
      if (qstrcmp(source, name.english) == 0) return QString::fromUtf16(name.korean);
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

std::vector<std::unique_ptr<QTranslator>> useKoreanForQt() {
  const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  // Sizes, dates and the descriptions of file types (from the MIME
  // database, in the default locale's language) as a Korean user reads them.
  QLocale::setDefault(korean);
  std::vector<std::unique_ptr<QTranslator>> installed;
  // Qt asks the translator installed last first: Qt's own catalogue, then
  // what it lacks.
  auto names = std::make_unique<FileTypeNames>();
  if (QCoreApplication::installTranslator(names.get())) installed.push_back(std::move(names));
  auto qtbase = std::make_unique<QTranslator>();
  if (qtbase->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(qtbase.get()))
    installed.push_back(std::move(qtbase));
  return installed;
}

}  // namespace user
