// The parsers under random damage: a bounded mutation run over the program's
// own resources, and the inputs earlier runs found, kept as fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "ParserChecks.h"
#include "resource_image.h"
#include "resources.h"

namespace {

using qv::restest::ParserTarget;
using Bytes = std::vector<BYTE>;

Bytes ProgramResource(WORD type, WORD name) {
  auto found = ResFind(ResProgramModule(), MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(name));
  return found ? Bytes(found->bytes.begin(), found->bytes.end()) : Bytes{};
}

// One random change: flipped bits, boundary values written over bytes, words
// and double words (the lengths, counts and offsets of the formats), cuts,
// removed and repeated ranges.
void Mutate(Bytes& d, std::mt19937& rng) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  auto put = [&](std::size_t at, std::uint32_t v, std::size_t width) {
    for (std::size_t i = 0; i < width && at + i < d.size(); ++i) d[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  const std::uint32_t size = static_cast<std::uint32_t>(d.size());
  const std::uint32_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF,
                                  size, size + 1, size / 2, 16, 31, 32, 40};
  if (d.empty()) {
    d.push_back(static_cast<BYTE>(rng()));
    return;
  }
  switch (pick(7)) {
    case 0: d[pick(d.size())] ^= static_cast<BYTE>(1u << pick(8)); break;
    case 1: put(pick(d.size()), values[pick(std::size(values))], 1); break;
    case 2: put(pick(d.size()) & ~std::size_t{1}, values[pick(std::size(values))], 2); break;
    case 3: put(pick(d.size()) & ~std::size_t{3}, values[pick(std::size(values))], 4); break;
    case 4: d.resize(pick(d.size())); break;
    case 5: {
      std::size_t at = pick(d.size()), n = std::min<std::size_t>(1 + pick(16), d.size() - at);
      d.erase(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    default: {
      std::size_t at = pick(d.size()), n = std::min<std::size_t>(1 + pick(16), d.size() - at);
      Bytes range(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + n));
      d.insert(d.begin() + static_cast<std::ptrdiff_t>(pick(d.size())), range.begin(), range.end());
      break;
    }
  }
}

// Keeps a mutant that breaks a check, in the fixture format, for a look.
std::string Keep(ParserTarget target, const Bytes& data, int n) {
  auto path = std::filesystem::path(testing::TempDir()) /
              ("resources-" + std::string(qv::restest::ParserTargetName(target)) + "-" + std::to_string(n) + ".bin");
  std::ofstream out(path, std::ios::binary);
  out.put(static_cast<char>(target));
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path.string();
}

TEST(ParserFuzz, RandomDamageIsRefusedOrGivesConsistentResults) {
  const Bytes image(qv_resource_image, qv_resource_image + qv_resource_image_size);
  struct Seed {
    ParserTarget target;
    Bytes data;
    int rounds;
  };
  const std::vector<Seed> seeds = {
      {ParserTarget::Image, image, 300},
      {ParserTarget::Menu, ProgramResource(4, 128), 3000},
      {ParserTarget::Accelerators, ProgramResource(9, 128), 2000},
      {ParserTarget::ToolBar, ProgramResource(241, 128), 2000},
      {ParserTarget::Dialog, ProgramResource(5, 100), 3000},
      {ParserTarget::Version, ProgramResource(16, 1), 3000},
      {ParserTarget::IconGroup, ProgramResource(14, 128), 2000},
      {ParserTarget::Dib, ProgramResource(2, 128), 1500},
      {ParserTarget::IconImage, ProgramResource(3, 4), 1500},   // 16 pixels, 4 bits, with mask
      {ParserTarget::IconImage, ProgramResource(3, 13), 1000},  // 16 pixels, 32 bits
      {ParserTarget::IconImage, ProgramResource(3, 9), 200},    // the PNG
      {ParserTarget::StringBlock, ProgramResource(6, 3602), 2000},
  };
  std::mt19937 rng(20160412);  // fixed: a failure here is reproducible
  for (const auto& seed : seeds) {
    const std::string name(qv::restest::ParserTargetName(seed.target));
    SCOPED_TRACE(name);
    ASSERT_FALSE(seed.data.empty());
    ASSERT_EQ(qv::restest::CheckParser(seed.target, seed.data), "");
    int failures = 0;
    for (int round = 0; round < seed.rounds && failures < 3; ++round) {
      Bytes mutant = seed.data;
      for (std::size_t n = 1 + rng() % 4; n > 0; --n) Mutate(mutant, rng);
      const std::string problem = qv::restest::CheckParser(seed.target, mutant);
      if (!problem.empty()) {
        ++failures;
        ADD_FAILURE() << name << " round " << round << ": " << problem << " (kept as "
                      << Keep(seed.target, mutant, round) << ")";
      }
    }
  }
}

// Every fixture is an input that once broke a parser: one target byte, then
// the data. Each must now be refused or parse consistently.
TEST(ParserFuzz, KeptFixturesStayFixed) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QV_TEST_FIXTURES_DIR)) {
    if (entry.path().extension() == ".bin") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << QV_TEST_FIXTURES_DIR;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const Bytes input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(input.empty()) << path;
    EXPECT_EQ(qv::restest::CheckFuzzInput(input), "") << path.filename();
  }
}

}  // namespace
