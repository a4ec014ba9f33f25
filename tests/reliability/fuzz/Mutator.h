#pragma once
// A seeded mutator for fuzzing without compiler instrumentation: each call
// turns one of the seeds into a changed copy by a few random edits (bits and
// bytes, cuts, repeats, splices, and tokens that the readers give meaning
// to). The same seed number gives the same inputs on every machine.

#include <QByteArray>
#include <QList>
#include <random>

namespace fuzz {

class Mutator
{
public:
    Mutator(quint64 seed, QList<QByteArray> seeds, QList<QByteArray> tokens = {});
    QByteArray Next();

private:
    void MutateOnce(QByteArray& data);
    int Below(int n) { return n <= 0 ? 0 : int(rng_() % quint64(n)); }

    std::mt19937_64 rng_;
    QList<QByteArray> seeds_;
    QList<QByteArray> tokens_;
};

} // namespace fuzz
