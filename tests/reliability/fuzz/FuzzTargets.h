#pragma once
// The readers of outside input, each wrapped as a fuzz target: seeds made at
// run time by the program's own writers, and a run over one input that checks
// what must hold for any input (no crash, no stray exception, a written key
// reads back, nothing extracted outside its folder...).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fuzz {

struct Target
{
    QString name;
    // Seeds made in `dir` by the program's writers.
    std::function<QList<QByteArray>(const QString& dir)> seeds;
    // Texts the reader gives meaning to.
    QList<QByteArray> tokens;
    // Reads one input placed in `dir`; an empty text when everything held,
    // else what broke.
    std::function<QString(const QByteArray& input, const QString& dir)> run;
};

const std::vector<Target>& Targets();

struct Result
{
    qint64 executions = 0;
    QStringList failures; // "input file: what broke", the first few
};

// Runs `target` over `iterations` mutated inputs from `seed`, in a folder of
// its own under `workDir`; failing inputs are kept there as "failure-N.bin".
Result Run(const Target& target, quint64 seed, qint64 iterations, const QString& workDir, int keepFailures = 5);

} // namespace fuzz
