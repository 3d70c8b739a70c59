// A message box shown before the program has any window of its own (the
// start-up message about a missing file) still carries the program's icon,
// every image of the program's first icon group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "dialoghooks.h"
#include "resimages.h"
#include "resources.h"
#include "winuser.h"

namespace {

TEST(MessageBoxIcon, WithoutAWindowTheBoxCarriesTheProgramsIcon) {
  ASSERT_NE(ResProgramModule(), nullptr);
  const auto images = ResLoadIconGroupImages(nullptr, MAKEINTRESOURCEW(128));
  ASSERT_TRUE(images && !images->empty());
  QList<QSize> sizes;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTimer::singleShot(5000, box, [box] { box->done(QMessageBox::Ok); });  // ends a stuck test
    sizes = box->windowIcon().availableSizes();
    ran = true;
    box->done(QMessageBox::Ok);
  });
  MessageBoxW(nullptr, u"/tmp/no/such/file 파일이 없습니다.", u"Quorvane", MB_OK | MB_ICONWARNING);
  ASSERT_TRUE(ran);
  for (const ResPixels& image : *images)
    EXPECT_TRUE(sizes.contains(QSize(image.width, image.height))) << image.width << "x" << image.height;
}

}  // namespace
