#include "core/cp1252.h"

namespace core {

namespace {
// The characters of 0x80 to 0x9F; 0 marks the five codes the page leaves unused.
constexpr char16_t Haut[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QByteArray Texte_Cp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (Haut[i] != 0 && Haut[i] == u)
                b = char(0x80 + i);
        out.append(b);
    }
    return out;
}

QString Texte_De_Cp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.append(Haut[b - 0x80] != 0 ? QChar(Haut[b - 0x80]) : QChar(u'?'));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

} // namespace core
