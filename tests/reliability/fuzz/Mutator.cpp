/*
 * Makes one fuzz input per call of Next: a random seed is copied, a few edits are applied to the
 * copy, and the result is cut to a size limit. The edits work in place and build on one another,
 * so a later one can hit bytes an earlier one added. Seeds and tokens stay unchanged after
 * construction, and only the generator's state moves on between calls. Random choices go through
 * Below, so adding, removing or reordering a draw changes the inputs that a seed number gives from
 * there on.
 */
#include "Mutator.h"

namespace fuzz {

namespace {
// Bytes that tend to sit on boundaries of lengths, counts and signs.
const unsigned char kInteresting[] = {0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, 0x20, 0x0d, 0x0a, 0x22, 0x2c, 0x5b, 0x5d};
// Repeats, splices and the 4096-byte token can make an input grow; this caps it at 1 MiB.
const qsizetype kMaxSize = 1 << 20;
} // namespace

Mutator::Mutator(quint64 seed, QList<QByteArray> seeds, QList<QByteArray> tokens)
    : rng_(seed), seeds_(std::move(seeds)), tokens_(std::move(tokens))
{
    // These are added to the caller's tokens, so tokens_ is never empty. The zero byte needs its
    // explicit length, as a plain C string would end before it.
    tokens_ << QByteArray("\r\n") << QByteArray("\"") << QByteArray("\"\"") << QByteArray(",") << QByteArray("\0", 1)
            << QByteArray("\xef\xbb\xbf") << QByteArray("\xff\xfe") << QByteArray("\xc3") << QByteArray(4096, 'A')
            << QByteArray("..") << QByteArray("/") << QByteArray("\\");
}

QByteArray Mutator::Next()
{
    QByteArray data = seeds_.isEmpty() ? QByteArray() : seeds_[Below(int(seeds_.size()))];
    // The inner draw sets the upper bound of the outer one, which favours few edits: an inner 5
    // allows 1 to 6, and the range overall is 1 to 8.
    const int edits = 1 + Below(Below(8) + 1);
    for (int i = 0; i < edits; ++i)
        MutateOnce(data);
    if (data.size() > kMaxSize)
        data.truncate(kMaxSize);
    return data;
}

void Mutator::MutateOnce(QByteArray& data)
{
    const int size = int(data.size());
    switch (Below(11)) {
    case 0: // flip one bit
        if (size > 0) {
            const int at = Below(size);
            data[at] = char(data[at] ^ (1 << Below(8)));
        }
        break;
    case 1: // a random byte
        if (size > 0)
            data[Below(size)] = char(Below(256));
        break;
    case 2: // an interesting byte
        if (size > 0)
            data[Below(size)] = char(kInteresting[Below(int(sizeof kInteresting))]);
        break;
    case 3: // a 32-bit boundary value, either byte order
        if (size >= 4) {
            static const quint32 values[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0xffff, 0x10000};
            quint32 v = values[Below(7)];
            // The last start that leaves room for four bytes is size - 4; with size 4 only 0 can
            // be drawn.
            const int at = Below(size - 3);
            for (int b = 0; b < 4; ++b)
                data[at + b] = char(Below(2) ? (v >> (8 * b)) : (v >> (8 * (3 - b))));
        }
        break;
    case 4: // cut the end off
        if (size > 0)
            data.truncate(Below(size));
        break;
    case 5: // remove a run
        if (size > 0) {
            const int at = Below(size);
            data.remove(at, 1 + Below(std::min(size - at, 64)));
        }
        break;
    case 6: // repeat a run
        if (size > 0) {
            const int at = Below(size);
            const QByteArray run = data.mid(at, 1 + Below(std::min(size - at, 256)));
            data.insert(Below(size + 1), run.repeated(1 + Below(4)));
        }
        break;
    case 7: // a token the readers give meaning to
    case 8:
        if (!tokens_.isEmpty())
            data.insert(Below(size + 1), tokens_[Below(int(tokens_.size()))]);
        break;
    case 9: // a token over the bytes there
        if (!tokens_.isEmpty() && size > 0) {
            const QByteArray& t = tokens_[Below(int(tokens_.size()))];
            const int at = Below(size);
            // Near the end the token may run past the old size: with 10 bytes, at = 8 and a 3-byte
            // token, two bytes are replaced and the input becomes 11 long.
            data.replace(at, std::min<int>(int(t.size()), size - at), t);
        }
        break;
    default: // splice with another seed
        if (!seeds_.isEmpty()) {
            const QByteArray& other = seeds_[Below(int(seeds_.size()))];
            const int cut = Below(size + 1);
            data = data.left(cut) + other.mid(Below(int(other.size()) + 1));
        }
        break;
    }
}

} // namespace fuzz
