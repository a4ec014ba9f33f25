// A sanitizer report fails the run of the command that led to it, when a
// child wrote it too: its parent dropped the child's output and exit code.
// The real reports need the sanitizer build; a report the child writes
// itself where the sanitizers are told to stands in for them elsewhere.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kOutOfRange = "outside the range of representable values";

TEST(SanitizerRun, AReportOfTheCommandOrAnyChildFailsTheRun)
{
    const struct
    {
        const char* name;
        QStringList args;
        bool needsSanitizer;
        int exitCode; // -1: any failure
        const char* says; // in the report the run shows; none when there is no report
    } cases[] = {
        {"a clean parent and child", {"parent", "clean"}, false, 0, nullptr},
        {"a child that fails without a report", {"parent", "fail"}, false, 0, nullptr},
        {"the command's own exit code", {"fail"}, false, 3, nullptr},
        {"a child's report", {"parent", "report"}, false, -1, "child report"},
        {"a child's leak", {"parent", "leak"}, true, -1, "LeakSanitizer"},
        {"the command's float converted out of range", {"float-cast"}, true, -1, kOutOfRange},
        {"a child's float converted out of range", {"parent", "float-cast"}, true, -1, kOutOfRange},
        {"a leak in a library the child loads", {"parent", "module-leak"}, true, -1, "LeakSanitizer"},
        {"a float converted out of range in a library the child loads", {"parent", "module-float-cast"}, true, -1,
         kOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsSanitizer && !kSanitized)
            continue;
        QProcess run;
        run.start(QStringLiteral(SANITIZER_RUN), QStringList{QStringLiteral(SANITIZER_PROBE)} + c.args);
        ASSERT_TRUE(run.waitForFinished(60'000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        if (c.exitCode >= 0)
            EXPECT_EQ(run.exitCode(), c.exitCode) << err.toStdString();
        else
            EXPECT_NE(run.exitCode(), 0) << err.toStdString();
        if (c.says) {
            EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        }
        EXPECT_EQ(err.contains("wrote a sanitizer report"), c.says != nullptr) << err.toStdString();
    }
}

} // namespace
