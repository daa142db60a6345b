// Every input the fuzzers kept (tests/fuzz/corpus/<target>/) goes through the
// same entry function again; a fault shows as a crash or a sanitizer report.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/UpdateFuzzEntries.h"
#include "tests/fuzz/SetupFuzzEntries.h"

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

std::string nameOf(const ::testing::TestParamInfo<fuzz::Target>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(fuzz::kTargets), nameOf);
INSTANTIATE_TEST_SUITE_P(UpdateTargets, CorpusReplay, ::testing::ValuesIn(fuzz::kUpdateTargets), nameOf);
INSTANTIATE_TEST_SUITE_P(SetupTargets, CorpusReplay, ::testing::ValuesIn(fuzz::kSetupTargets), nameOf);

}  // namespace
