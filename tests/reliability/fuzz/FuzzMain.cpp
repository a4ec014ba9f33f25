// The long fuzzing run (make fuzz): every target, many inputs, a report of
// executions and failures per target. Exits 1 when anything broke.
//   corvane_fuzz [--iterations N] [--seed S] [--target NAME] [--dir FOLDER]
#include "FuzzTargets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    // The tips and help readers are windows: they run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 iterations = 20000;
    quint64 seed = 1;
    QString only;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--iterations")
            iterations = args[i + 1].toLongLong();
        else if (args[i] == "--seed")
            seed = args[i + 1].toULongLong();
        else if (args[i] == "--target")
            only = args[i + 1];
        else if (args[i] == "--dir")
            dir = args[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    qint64 total = 0;
    int failed = 0;
    for (const fuzz::Target& t : fuzz::Targets()) {
        if (!only.isEmpty() && t.name != only)
            continue;
        QElapsedTimer clock;
        clock.start();
        std::printf("%-12s seed %llu: ", qPrintable(t.name), static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        const fuzz::Result r = fuzz::Run(t, seed, iterations, dir);
        total += r.executions;
        std::printf("%lld executions in %.1f s, %lld failures\n", static_cast<long long>(r.executions),
                    clock.elapsed() / 1000.0, static_cast<long long>(r.failures.size()));
        for (const QString& f : r.failures)
            std::printf("  %s\n", qPrintable(f));
        failed += int(r.failures.size());
    }
    std::printf("fuzz: %lld executions, %d failures\n", static_cast<long long>(total), failed);
    if (failed > 0 && dir == temp.path())
        temp.setAutoRemove(false);
    return failed == 0 ? 0 : 1;
}
