// A system without any font: text output says so once on standard error,
// and everything else is drawn. Runs in its own process, pointed at an empty
// font configuration before the font engine starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GdiCanvas.h"
#include "wingdi.h"

namespace {

// Standard error into a file for the life of the object.
class CapturedStderr {
 public:
  CapturedStderr() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~CapturedStderr() {
    restore();
    std::fclose(file_);
  }
  std::string text() {
    restore();
    std::rewind(file_);
    std::string out;
    for (int c; (c = std::fgetc(file_)) != EOF;) out += char(c);
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

std::string emptyFontConfig() {
  const std::string path = testing::TempDir() + "no-fonts.conf";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  return path;
}

}  // namespace

TEST(NoFonts, TextIsReportedOnceAndTheRestIsDrawn) {
  setenv("FONTCONFIG_FILE", emptyFontConfig().c_str(), 1);
  const std::u16string caption = u"화면 깜빡임 Abc";
  CapturedStderr err;
  {
    gdi_test::TestCanvas canvas(200, 60);
    for (int frame = 0; frame < 3; ++frame) {
      TextOutW(canvas.dc(), 10, 10, reinterpret_cast<LPCWSTR>(caption.c_str()), int(caption.size()));
      Rectangle(canvas.dc(), 100, 20, 150, 50);
    }
    // The text left no mark; the rectangle after it is there.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) ASSERT_EQ(canvas.at(x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(canvas.at(100, 20), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(149, 49), RGB(0, 0, 0));
  }
  const std::string said = err.text();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no font found for drawing text; text is left out; install the Debian package fonts-noto-cjk"),
            std::string::npos)
      << said;
}
