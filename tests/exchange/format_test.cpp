// The line format of the import/export files on small definitions: export lines built field by
// field, the record numbers of a line code, import lines cut and their values read, the pictures
// under French settings and the Windows-1252 bytes.
#include "core/cp1252.h"
#include "core/images.h"
#include "exchange/format.h"
#include "forms/values.h"

#include <QHash>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace exchange;

namespace {

class Format : public ::testing::Test
{
protected:
    void SetUp() override { forms::setDecimalMarkSetting(','); }
    void TearDown() override { forms::setDecimalMarkSetting(QChar()); }
};

Champ champ(qint32 pos, const QString &nom, const QString &type = "C", qint32 lg = 0,
            const QString &masque = {}, qint32 enreg = 1)
{
    return {enreg, pos, nom, type, lg, masque};
}

QString ligne(const QList<Champ> &champs, const QString &sep, const QHash<QString, QVariant> &valeurs,
              qint32 compteur = 1)
{
    return Ligne_Export(champs, 0, champs.size(), sep, compteur,
                        [&](const Champ &c) { return valeurs.value(c.nomChamp); });
}

TEST_F(Format, ExportLines)
{
    const QList<Champ> xyz = {champ(1, "X"), champ(2, "Y"), champ(3, "Z")};
    struct Cas {
        const char *nom;
        QList<Champ> champs;
        QString sep;
        QHash<QString, QVariant> valeurs;
        QString attendu;
    };
    const QList<Cas> cas = {
        {"separated", xyz, ";", {{"X", "X"}, {"Y", "Y"}, {"Z", "Z"}}, "X;Y;Z"},
        // No separator while the line is empty; the blank fills position 1.
        {"empty first value", xyz, ";", {{"X", ""}, {"Y", "Y"}, {"Z", "Z"}}, " Y;Z"},
        {"null first value", xyz, ";", {{"Y", "Y"}, {"Z", "Z"}}, " Y;Z"},
        {"no separator", xyz, "", {{"X", "X"}, {"Y", "Y"}, {"Z", "Z"}}, "XYZ"},
        {"C of 10, shorter", {champ(1, "A", "C", 10)}, "", {{"A", "ABC"}}, "ABC       "},
        {"C of 10, longer", {champ(1, "A", "C", 10)}, "", {{"A", "ABCDEFGHIJKL"}}, "ABCDEFGHIJ"},
        {"C of 10, empty", {champ(1, "A", "C", 10), champ(11, "\"|\"")}, "", {}, "          |"},
        {"C of 10, blanks around", {champ(1, "A", "C", 10)}, "", {{"A", "  AB  "}}, "AB        "},
        // Length 0: the value trimmed, the position moved by the value as stored.
        {"C without length, blanks", {champ(1, "A"), champ(5, "B")}, "", {{"A", " AB "}, {"B", "C"}}, "ABC"},
        {"C without length, empty", {champ(1, "A"), champ(2, "B")}, "", {{"A", ""}, {"B", "B"}}, " B"},
        // A position beyond the running position: blanks, after the separator.
        {"position 20 after 12",
         {champ(1, "A", "C", 12), champ(20, "B")},
         "",
         {{"A", "A"}, {"B", "B"}},
         "A" + QString(11, ' ') + QString(7, ' ') + "B"},
        {"position 20 after 12, separated",
         {champ(1, "A", "C", 12), champ(20, "B")},
         ";",
         {{"A", "A"}, {"B", "B"}},
         "A" + QString(11, ' ') + ";" + QString(7, ' ') + "B"},
        // Never moved left.
        {"position passed",
         {champ(1, "A", "C", 5), champ(3, "B")},
         "",
         {{"A", "AAAAA"}, {"B", "B"}},
         "AAAAAB"},
        {"N through its picture",
         {champ(1, "M", "N", 3, "000000000.00")},
         "",
         {{"M", 1234.5}},
         "000001234,50"},
        {"N grouped",
         {champ(1, "M", "N", 0, "#,##0.00")},
         "",
         {{"M", 1234567.5}},
         QString("1") + QChar(0xA0) + "234" + QChar(0xA0) + "567,50"},
        {"N halves away from zero", {champ(1, "M", "N", 0, "0.00")}, ";", {{"M", -2.345}}, "-2,35"},
        {"N general form", {champ(1, "M", "N")}, "", {{"M", 12.25}}, "12,25"},
        {"N without value", {champ(1, "M", "N", 0, "000"), champ(2, "\"|\"")}, "", {}, " |"},
        {"D through its picture",
         {champ(1, "D", "D", 0, "dd/mm/yyyy")},
         "",
         {{"D", QDateTime(QDate(2026, 3, 5), QTime())}},
         "05/03/2026"},
        {"D short picture",
         {champ(1, "D", "D", 0, "d-m-yy hh:nn")},
         "",
         {{"D", QDateTime(QDate(2026, 3, 5), QTime(7, 4))}},
         "5-3-26 07:04"},
        {"D general form",
         {champ(1, "D", "D")},
         "",
         {{"D", QDateTime(QDate(2026, 12, 31), QTime())}},
         "31/12/2026"},
        {"D without value", {champ(1, "D", "D", 0, "ddmmyyyy"), champ(2, "\"|\"")}, ";", {}, " |"},
        {"counter and constant", {champ(1, "$cpt", "", 0, "00000"), champ(6, "\"V\"")}, "", {}, "00007V"},
        {"counter without picture", {champ(1, "$CPT"), champ(2, "\";\"")}, "|", {}, "7|;"},
        // Another type writes nothing but its separator, and leaves the position: the next field
        // is one blank further.
        {"other type",
         {champ(1, "A"), champ(2, "B", "B"), champ(3, "C")},
         ";",
         {{"A", "A"}, {"B", true}, {"C", "C"}},
         "A;; C"},
        {"line break of a value", {champ(1, "A")}, "", {{"A", "un\r\ndeux\tx"}}, "un  deux x"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(ligne(c.champs, c.sep, c.valeurs, 7), c.attendu);
    }
}

TEST_F(Format, RecordNumbersOfACode)
{
    const auto def = [](const QList<qint32> &numeros) {
        QList<Champ> champs;
        for (qint32 n : numeros) {
            champs.append(champ(1, "A", "C", 0, {}, n));
            champs.append(champ(2, "B", "C", 0, {}, n));
        }
        return champs;
    };
    // The record numbers each code gives, by number.
    const auto numeros = [](const QList<Champ> &champs, const QString &code) {
        QList<qint32> result;
        for (const auto &[debut, fin] : Enregistrements_Du_Code(champs, code)) {
            EXPECT_EQ(fin - debut, 2);
            result.append(champs.at(debut).numEnreg);
        }
        return result;
    };
    struct Cas {
        QList<qint32> numeros;
        QString code;
        QList<qint32> attendu;
    };
    const QList<Cas> cas = {
        {{1, 2, 3, 4}, "1", {1}},
        {{1, 2, 3, 4}, "4", {4}},
        {{11, 12, 21, 31}, "1", {11, 12}},
        {{11, 12, 21, 31}, "2", {21}},
        {{11, 12, 21, 31}, "3", {31}},
        {{1, 2, 3}, "9", {}},
        // A run interrupted by another first digit ends there.
        {{1, 2, 15}, "1", {1}},
        {{1, 2}, "", {}},
        {{1, 2}, "12", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(numeros(def(c.numeros), c.code), c.attendu);
    }
}

TEST_F(Format, ImportCuts)
{
    struct Cas {
        const char *nom;
        QList<Champ> champs;
        QString sep;
        QString fichier;
        QList<QStringList> attendu; // the texts of each record cut, until the file ends
    };
    const QList<Champ> trois = {champ(1, "A"), champ(2, "B"), champ(3, "C")};
    const QList<Cas> cas = {
        {"separated", trois, ";", "a;b;c\r\nd;e;f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        // A short line: the third field from the next line.
        {"short line", trois, ";", "a;b\r\nc\r\n", {{"a", "b", "c"}}},
        {"line ending with its separator", trois, ";", "a;b;\r\nc\r\n", {{"a", "b", "c"}}},
        {"more separators than fields", trois, ";", "a;b;c;d\n", {{"a", "b", "c"}}},
        {"empty line passed over", trois, ";", "a;b\r\n\r\nc\r\n", {{"a", "b", "c"}}},
        {"fixed lengths",
         {champ(1, "A", "C", 3), champ(4, "B", "C", 5)},
         "",
         "abcdefgh\nabcd\n",
         {{"abc", "defgh"}, {"abc", "d"}}},
        {"lone CR", trois, ";", "a;b;c\rd;e;f", {{"a", "b", "c"}, {"d", "e", "f"}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Lignes_Fichier f(c.fichier);
        QList<QStringList> lus;
        QStringList textes;
        while (!f.resteVide() && Decouper_Enregistrement(c.champs, 0, c.champs.size(), c.sep, f, &textes))
            lus.append(textes);
        EXPECT_EQ(lus, c.attendu);
    }

    // The file ending in the middle of a record.
    Lignes_Fichier f("a;b\r\n");
    QStringList textes;
    EXPECT_FALSE(Decouper_Enregistrement(trois, 0, 3, ";", f, &textes));
}

TEST_F(Format, ImportValues)
{
    struct Cas {
        const char *type;
        QString texte;
        QVariant attendu; // invalid: not stored
    };
    const QList<Cas> cas = {
        {"C", "  AB C ", "AB C"},
        {"C", "    ", QVariant()},
        {"C", "a\x01z", "az"},
        {"N", "12,5", 12.5},
        {"N", " 12.5 ", 12.5},
        {"N", "-3", -3.0},
        {"D", "05/03/2026", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"D", "5/3/26 07:04", QDateTime(QDate(2026, 3, 5), QTime(7, 4))},
        {"B", "Vrai", QVariant()},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.type) + " " + c.texte.toStdString());
        bool stocke = false;
        const QVariant v = Valeur_Import(champ(1, "A", c.type), c.texte, &stocke);
        EXPECT_EQ(stocke, c.attendu.isValid());
        if (c.attendu.isValid()) {
            EXPECT_EQ(v, c.attendu);
        }
    }
    for (const auto &[type, texte] :
         {std::pair{"N", ""}, std::pair{"N", "douze"}, std::pair{"N", "1,2,3"}, std::pair{"D", "31/02/2026"},
          std::pair{"D", ""}, std::pair{"D", "2026-03-05"}}) {
        SCOPED_TRACE(std::string(type) + " " + texte);
        bool stocke = false;
        EXPECT_THROW(Valeur_Import(champ(1, "A", type), texte, &stocke), std::runtime_error);
    }
}

TEST_F(Format, HeaderTexts)
{
    EXPECT_EQ(Texte_Entete("   "), "");
    EXPECT_EQ(Texte_Entete(" \r\n "), "");
    EXPECT_EQ(Texte_Entete("  DEBUT  "), "  DEBUT  ");
    EXPECT_EQ(Texte_Entete("L1\nL2\r\nL3\rL4"), "L1\r\nL2\r\nL3\r\nL4");
}

TEST(Cp1252, BytesBothWays)
{
    const QString texte = QString::fromUtf8("aé€Œ’ÿ") + QChar(0x0416) + QChar(0x20AD);
    EXPECT_EQ(core::Texte_Cp1252(texte), QByteArray("a\xE9\x80\x8C\x92\xFF??"));
    const QByteArray tous = [] {
        QByteArray b;
        for (int i = 1; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    // Every byte reads back as itself but the five the page leaves unused.
    QByteArray retour = core::Texte_Cp1252(core::Texte_De_Cp1252(tous));
    for (int i : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(retour.at(i - 1), '?');
        retour[i - 1] = char(i);
    }
    EXPECT_EQ(retour, tous);
}

} // namespace
