// Every input the fuzzers kept (tests/fuzz/corpus/<target>/) goes through the
// same entry function again; a fault shows as a crash or a sanitizer report.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/UpdateFuzzEntries.h"
#ifdef VESTREL_SETUP_FUZZ_ENTRIES
#include "tests/fuzz/SetupFuzzEntries.h"
#endif

namespace fuzz {
// Names the target in test output.
inline void PrintTo(const Target& target, std::ostream* os) { *os << target.Name; }
}  // namespace fuzz

namespace {

class CorpusReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(CorpusReplay, EveryKeptInputIsReadAgain) {
  const QDir folder(QStringLiteral(VESTREL_FUZZ_CORPUS_DIR "/") + QLatin1String(GetParam().Name));
  const QStringList names = folder.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty()) << "no corpus in " << folder.path().toStdString();
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    GetParam().Entry(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(fuzz::kTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.Name); });
INSTANTIATE_TEST_SUITE_P(UpdateTargets, CorpusReplay, ::testing::ValuesIn(fuzz::kUpdateTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.Name); });

#ifdef VESTREL_SETUP_FUZZ_ENTRIES
INSTANTIATE_TEST_SUITE_P(SetupTargets, CorpusReplay, ::testing::ValuesIn(fuzz::kSetupTargets),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.Name); });
#endif

}  // namespace
