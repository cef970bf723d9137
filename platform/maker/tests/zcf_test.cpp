/*
 * Tests ZcfWriter::SaveFile and ReadZcfFile against a fake device connection. The fixture pairs a
 * writer with unit.zcf in the registry data folder and a fake holding three configuration
 * variables, one of them empty. The tests check the exact text written and read back, the limit
 * the count argument sets, and the error numbers for a failing device, a bad name, a null
 * connection and a missing folder. A failed save must keep the previous file and leave no .tmp
 * file behind. The reader must refuse malformed files but accept CRLF line ends and lowercase hex.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "maker/ZcfWriter.h"
#include "registry/registry.h"

using namespace maker;

namespace {

class FakeConnection : public IZcfConnection {
public:
  std::string get_ProgramID() override { return "80009C5200030403"; }
  std::vector<std::string> ConfigurationNames() override { return names; }
  std::vector<std::uint8_t> ReadConfiguration(const std::string& name) override {
    // Setting failOn makes the read of that one variable raise 1001 partway through a save.
    if (name == failOn) com::Raise(1001, "device did not answer");
    return values.at(name);
  }
  std::vector<std::string> names{"nciAOP01_06", "nciEmpty", "nciQXC_cfg"};
  std::map<std::string, std::vector<std::uint8_t>> values{
      {"nciAOP01_06", {0x00, 0x1A, 0xFF}}, {"nciEmpty", {}}, {"nciQXC_cfg", {0x7F}}};
  std::string failOn;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class Zcf : public ::testing::Test {
protected:
  std::string file = reg::DataFolder() + "/unit.zcf";
  com::Ptr<FakeConnection> fake = com::make<FakeConnection>();
  // The same fake seen through the interface, so tests can change its fields between saves.
  com::Ptr<IZcfConnection> connection = fake;
  ZcfWriter writer;
};

TEST_F(Zcf, SavedFileReadsBack) {
  std::int32_t result = -1;
  // A count of 135 is more than the three names, so all of them are saved; result is 0 on success.
  writer.SaveFile(connection, file, 135, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(slurp(file),
            "ZCF 1\nProgramID=80009C5200030403\nConfigurationVariables=3\n"
            "nciAOP01_06=00 1A FF\nnciEmpty=\nnciQXC_cfg=7F\n");
  auto back = ReadZcfFile(file);
  EXPECT_EQ(back.programId, "80009C5200030403");
  ASSERT_EQ(back.values.size(), 3u);
  for (const auto& [name, bytes] : back.values) EXPECT_EQ(bytes, fake->values.at(name)) << name;

  // With a count of 2, only the first two names are written.
  writer.SaveFile(connection, file, 2, result);
  EXPECT_EQ(ReadZcfFile(file).values.size(), 2u) << "the count limits the variables saved";
}

TEST_F(Zcf, AFailedSaveLeavesTheOldFile) {
  std::int32_t result = -1;
  writer.SaveFile(connection, file, 135, result);
  const std::string before = slurp(file);
  fake->failOn = "nciQXC_cfg";
  writer.SaveFile(connection, file, 135, result);
  EXPECT_EQ(result, 1001);
  EXPECT_EQ(slurp(file), before);
  // No temporary file may remain in the data folder after the failed save.
  for (const auto& entry : std::filesystem::directory_iterator(reg::DataFolder())) {
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }

  fake->failOn.clear();
  // A name containing a space makes the save report vbErrInvalidCall.
  fake->names.push_back("bad name");
  fake->values["bad name"] = {1};
  writer.SaveFile(connection, file, 135, result);
  EXPECT_EQ(result, com::vbErrInvalidCall);
  fake->names.pop_back();
  com::Ptr<IZcfConnection> none;
  writer.SaveFile(none, file, 135, result);
  EXPECT_EQ(result, com::vbErrObjectNotSet);
  // A folder that does not exist gives error 75, and unit.zcf stays as it was.
  writer.SaveFile(connection, reg::DataFolder() + "/no/such/folder/x.zcf", 135, result);
  EXPECT_EQ(result, 75);
  EXPECT_EQ(slurp(file), before);
}

TEST_F(Zcf, ReaderRefusesOtherFiles) {
  // The file is read before this test writes it, and the reader must raise 53.
  EXPECT_EQ(com::guard([&] { ReadZcfFile(file); })->number(), 53);
  // Each text must fail: empty, another version, fewer lines than the count, an odd digit count, a
  // trailing space, a non-hex digit, and a negative count.
  const std::vector<std::string> broken{
      "",
      "ZCF 2\n",
      "ZCF 1\nProgramID=x\nConfigurationVariables=2\nnciA=01\n",
      "ZCF 1\nProgramID=x\nConfigurationVariables=1\nnciA=1\n",
      "ZCF 1\nProgramID=x\nConfigurationVariables=1\nnciA=01 \n",
      "ZCF 1\nProgramID=x\nConfigurationVariables=1\nnciA=0G\n",
      "ZCF 1\nProgramID=x\nConfigurationVariables=-1\n",
  };
  for (const auto& text : broken) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    auto error = com::guard([&] { ReadZcfFile(file); });
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->number(), com::vbErrInvalidCall) << text;
  }
  // CRLF endings and lowercase hex are accepted: "0a 10" reads back as the bytes 0x0A and 0x10.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "ZCF 1\r\nProgramID=x\r\nConfigurationVariables=1\r\nnciA=0a 10\r\n";
  EXPECT_EQ(ReadZcfFile(file).values.at(0).second, (std::vector<std::uint8_t>{0x0A, 0x10}));
}

}  // namespace
