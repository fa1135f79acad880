// The calculation sheet of a job read back into TNOM and TAFFGAM: real workbooks written by the
// test, read into fresh module databases.
#include "jobs/calculexcel.h"

#include "core/context.h"
#include "db/database.h"
#include "excel/workbook.h"
#include "forms/messages.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace jobs;
using excel::CellRef;
using excel::CellValue;
using excel::CheckBox;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A cell of a test row: a text, a number, or nothing.
struct V {
    CellValue v;
    V() = default;
    V(const char *utf8)
        : v(CellValue::text(QString::fromUtf8(utf8)))
    {
    }
    V(double d)
        : v(CellValue::number(d))
    {
    }
    V(int i)
        : v(CellValue::number(i))
    {
    }
};
// Mark (column A), CODART, QTE, LIBART1, LIBART2, CODFOURN, PRIXACH, LONGUEUR, LARGEUR, NOMBRE.
using Ligne = QList<V>;

const char *const Noms[] = {"CODART",  "QTE",      "LIBART1", "LIBART2", "CODFOURN",
                            "PRIXACH", "LONGUEUR", "LARGEUR", "NOMBRE"};
constexpr int Entete = 2; // the header row; the rows of a sheet start below it

struct Feuille {
    Feuille(QList<Ligne> l = {})
        : lignes(std::move(l))
    {
    }
    Feuille &ligne(int r, const Ligne &l)
    {
        autres.push_back({r, l});
        return *this;
    }
    Feuille &sans(const QStringList &noms)
    {
        sansNoms = noms;
        return *this;
    }
    Feuille &caseCochee(const QString &nom, CheckBox::State etat)
    {
        cases.push_back({nom, etat});
        return *this;
    }
    Feuille &decale(int colonnes)
    {
        decalage = colonnes;
        return *this;
    }

    QList<Ligne> lignes;                       // rows 3, 4, ...
    std::vector<std::pair<int, Ligne>> autres; // rows given by number
    QStringList sansNoms;                      // names the workbook lacks
    std::vector<std::pair<QString, CheckBox::State>> cases;
    int decalage = 0; // columns the table is moved right (its marks stay in A)
};

void ecrireLigne(excel::Sheet &s, int r, const Ligne &l, int decalage)
{
    for (int i = 0; i < l.size(); ++i)
        if (!l[i].v.isEmpty())
            s.setCell(r, i == 0 ? 1 : i + 1 + decalage, l[i].v);
}

void ecrireClasseur(const QString &chemin, const Feuille &f)
{
    excel::Workbook w = excel::Workbook::create({QStringLiteral("Calcul")});
    excel::Sheet s = w.sheet(1);
    s.setCell(1, 1, CellValue::text(QStringLiteral("Calcul de l'affaire")));
    for (int c = 0; c < int(std::size(Noms)); ++c) {
        const QString nom = QString::fromLatin1(Noms[c]);
        const int colonne = c + 2 + f.decalage;
        s.setCell(Entete, colonne,
                  CellValue::text(nom == QLatin1String("LIBART1") ? QStringLiteral("Désignation de l'article")
                                                                  : nom));
        if (!f.sansNoms.contains(nom))
            w.setDefinedName(nom, 1, {{Entete, colonne}, {Entete, colonne}});
    }
    for (int i = 0; i < f.lignes.size(); ++i)
        ecrireLigne(s, Entete + 1 + i, f.lignes[i], f.decalage);
    for (const auto &[r, l] : f.autres)
        ecrireLigne(s, r, l, f.decalage);
    int place = 1;
    for (const auto &[nom, etat] : f.cases)
        s.addCheckBox(nom, {place++, 20}, std::nullopt, etat);
    w.save(chemin);
}

QString t(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : v.toString();
}

// Fresh program, stock, planning and purchasing databases: jobs K0001 (tables 1 to 3, no labour)
// and K0002 (one labour line), both forecast at 40 hours, and the articles, links, routings,
// sections and price list the cases use.
class Modules
{
public:
    explicit Modules(db::Engine engine = db::Engine::SQLite)
    {
        core::setContext(std::make_unique<core::Context>());
        forms::testing::reset();
        const auto base = [&](schema::Base b, const char *nom) {
            std::unique_ptr<db::Database> d;
            if (engine == db::Engine::PostgreSQL) {
                m_schemas.append(testsupport::uniqueSchemaName(QStringLiteral("calc")));
                d = db::Database::create(testsupport::pgFolder(), m_schemas.last());
            } else {
                d = db::Database::create(dir.path(), QString::fromLatin1(nom));
            }
            schema::createMissingTables(*d, b);
            return d;
        };
        appli = base(schema::Base::Appli, "appli.db");
        stock = base(schema::Base::Stock, "stock.db");
        planning = base(schema::Base::Planning, "planning.db");
        achats = base(schema::Base::Achats, "achats.db");

        for (const char *job : {"K0001", "K0002"})
            appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_TmpsPrev) VALUES (?, 40)", {job});
        for (int tab = 1; tab <= 3; ++tab)
            appli->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_TypArt, TNOM_Qte, TNOM_NumTab) "
                           "VALUES ('K0001', 'OLD', 'A', 1, ?)",
                           {tab});
        appli->execute(
            "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES ('K0002', 'SOUD', 10)");

        const auto article = [&](const char *code, const char *type, const QVariant &sousType, bool pasDOF) {
            stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                           "TARTI_PasDOF, TARTI_PMP, TARTI_COEFFRG) VALUES (?, ?, ?, ?, ?, 1, 0)",
                           {code, QString(QString("Lib ") + code), type, sousType, pasDOF});
        };
        int ordre = 0;
        const auto lien = [&](const char *pere, const char *fils, double qte) {
            stock->execute(
                "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI) "
                "VALUES (?, '1', ?, ?, ?)",
                {pere, ++ordre, fils, qte});
        };
        article("VIS", "A", {}, false);
        for (const char *c : {"C1", "C2", "C3"})
            article(c, "A", {}, false);
        article("KIT", "F", {}, true); // exploded: made without an order of its own
        lien("KIT", "C1", 2);
        lien("KIT", "C2", 1);
        lien("KIT", "C3", 3);
        article("FORX", "F", "FOR", true);
        lien("FORX", "C1", 1);
        article("FDOF", "F", {}, false);
        lien("FDOF", "C1", 1);
        article("FSANS", "F", {}, true); // no links of its own
        planning->execute(
            "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
            "TGAM_TmpPie) VALUES ('KIT', 1, 'SOUD', 'Soudage', 1, 0.5)");
        planning->execute("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES "
                          "('SOUD', 'Soudure', 40), ('PEINT', 'Peinture', 30)");
        achats->execute(
            "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_Punit) "
            "VALUES ('*', 'F1', '', 'ART-X', 7.5), ('ART-X', 'F1', '', 'ART-X', 99)");
    }
    ~Modules()
    {
        appli.reset();
        stock.reset();
        planning.reset();
        achats.reset();
        for (const QString &s : m_schemas)
            testsupport::dropSchema(s);
        forms::testing::reset();
        core::setContext(nullptr);
    }

    // Writes the sheet, reads it back and writes what was read into the job.
    LectureCalcul importer(const Feuille &f, const QString &numAff)
    {
        const QString chemin = dir.file(QStringLiteral("CALCUL_%1.xls").arg(numAff));
        ecrireClasseur(chemin, f);
        const excel::Workbook w = excel::Workbook::open(chemin);
        Nomenclatures n(stock.get(), planning.get());
        LectureCalcul l = Lire_Calcul(w, n, achats.get(), numAff);
        Ecrire_Calcul(*appli, numAff, l);
        return l;
    }

    // The job's lines the read-back added, in the order written.
    QStringList nom(const QString &numAff)
    {
        QStringList l;
        auto rs = appli->openRecordset(
            "SELECT * FROM TNOM WHERE TNOM_NumAff = ? AND TNOM_CodArt <> 'OLD' ORDER BY TNOM_Id", {numAff});
        for (; !rs->eof(); rs->moveNext())
            l << QString("%1 %2 %3 t%4 [%5] #%6 [%7] f%8 p%9")
                         .arg(t(rs->value("TNOM_TypArt")), t(rs->value("TNOM_CodArt")),
                              t(rs->value("TNOM_Qte")), t(rs->value("TNOM_NumTab")),
                              t(rs->value("TNOM_CodPere")), t(rs->value("TNOM_NUMORD")),
                              t(rs->value("TNOM_LibArt")), t(rs->value("TNOM_CodFourn")),
                              t(rs->value("TNOM_PrixAch"))) +
                     QString(" d%1/%2/%3")
                         .arg(t(rs->value("TNOM_Lon")), t(rs->value("TNOM_LarHau")),
                              t(rs->value("TNOM_NbrPieces")));
        return l;
    }
    QStringList gam(const QString &numAff)
    {
        QStringList l;
        auto rs = appli->openRecordset(
            "SELECT * FROM TAFFGAM WHERE TGAM_NUMAFF = ? AND TGAM_QteH <> 10 ORDER BY TGAM_Id", {numAff});
        for (; !rs->eof(); rs->moveNext())
            l << QString("%1 [%2] h%3 f%4 p%5 t%6")
                     .arg(t(rs->value("TGAM_CodSec")), t(rs->value("TGAM_LIBELLE")),
                          t(rs->value("TGAM_QteH")), t(rs->value("TGAM_CodFourn")), t(rs->value("TGAM_Prix")),
                          t(rs->value("TGAM_NumTab")));
        return l;
    }
    double tmpsPrev(const QString &numAff)
    {
        return appli->scalar("SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = ?", {numAff}).toDouble();
    }
    // Every row of the job's tables, to compare before and after.
    QStringList tout()
    {
        QStringList l;
        for (const char *sql :
             {"SELECT * FROM TNOM ORDER BY TNOM_Id", "SELECT * FROM TAFFGAM ORDER BY TGAM_Id",
              "SELECT TAFF_Numaff, TAFF_TmpsPrev FROM TAFF ORDER BY TAFF_Numaff"}) {
            auto rs = appli->openRecordset(sql);
            for (; !rs->eof(); rs->moveNext()) {
                QStringList champs;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    champs << t(rs->value(i));
                l << champs.join('|');
            }
        }
        return l;
    }

    testsupport::TempDir dir;
    std::unique_ptr<db::Database> appli, stock, planning, achats;

private:
    QStringList m_schemas;
};

class CalculExcelBases : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

const QString PereEntete = QString::fromUtf8("Désignation de l'art"); // the header's LIBART1, 20 characters

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One case of the table below: the sheet read into the job, and what the job then holds.
void verifier(db::Engine engine, const char *cas, const QString &numAff, const Feuille &feuille,
              const QStringList &lignesNom, const QStringList &lignesGam, double tmpsPrev,
              const QStringList &messages = {})
{
    SCOPED_TRACE(cas);
    Modules m(engine);
    const LectureCalcul l = m.importer(feuille, numAff);
    QStringList nom = m.nom(numAff);
    // The dimensions are compared only where a case shows them.
    static const QRegularExpression dimensions(" d[-0-9.]+/[-0-9.]+/[-0-9.]+$");
    if (lignesNom.isEmpty() || !lignesNom.first().contains(dimensions))
        for (QString &ligne : nom)
            ligne.remove(dimensions);
    EXPECT_EQ(nom, lignesNom);
    EXPECT_EQ(m.gam(numAff), lignesGam);
    EXPECT_EQ(m.tmpsPrev(numAff), tmpsPrev);
    EXPECT_EQ(l.messages, messages);
    // The lines already there stay as they were.
    EXPECT_EQ(m.appli->scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_CodArt = 'OLD'").toInt(), 3);
}

} // namespace

TEST_P(CalculExcelBases, TheSheetReadBackIntoTheJob)
{
    const db::Engine e = GetParam();
    const QString P = PereEntete;
    const auto L = [&](const QString &debut, const QString &fin) -> QString {
        return debut + "[" + P + "]" + fin;
    };
    const QString L60 = QString(60, QLatin1Char('x'));
    const QByteArray x60 = L60.toLatin1();
    const QString baseColumns =
        u("Les colonnes de bases (CODART, QTE, LIBART1) ne sont pas identifiées dans votre modèle Excel");

    verifier(e, "blocks take table numbers after the job's, a 0 quantity keeps its block's number", "K0001",
             Feuille({{"#", "VIS", 3, "Vis TH"},
                      {"#", "ART-B", 2, "Article ", "B"},
                      {"", {}, {}, "Second groupe de lignes"},
                      {"#", "ART-C", 0, "zero"},
                      {"", {}, {}, "Troisième"},
                      {"#", "ART-D", 1, "D"},
                      {"#", "ART-E", {}, "E"},
                      {"#", "ART-F", 1, "F"}}),
             {L("S VIS 3 t4 ", " #1 [Vis TH] f- p-"), L("A ART-B 2 t4 ", " #2 [Article B] f- p0"),
              u("A ART-D 1 t6 [Troisième] #3 [D] f- p0"), u("A ART-F 1 t6 [Troisième] #4 [F] f- p0")},
             {}, 40);
    verifier(e, "an exploded article numbers its lines from the counter, its routing's hours do not count",
             "K0001", Feuille({{"#", "ART-A", 1, "A"}, {"#", "KIT", 2, "Kit"}, {"#", "ART-B", 1, "B"}}),
             {L("A ART-A 1 t4 ", " #1 [A] f- p0"), L("S C1 4 t4 ", " #1 [Lib C1] f- p-"),
              L("S C2 2 t4 ", " #2 [Lib C2] f- p-"), L("S C3 6 t4 ", " #3 [Lib C3] f- p-"),
              L("A ART-B 1 t4 ", " #5 [B] f- p0")},
             {"SOUD [Soudure] h2 f- p- t4"}, 40);
    verifier(e, "a code typed in another case is exploded under the stock file's code; first, from order 0",
             "K0001", Feuille({{"#", "kit", 1, "Kit"}}),
             {L("S C1 2 t4 ", " #0 [Lib C1] f- p-"), L("S C2 1 t4 ", " #1 [Lib C2] f- p-"),
              L("S C3 3 t4 ", " #2 [Lib C3] f- p-")},
             {"SOUD [Soudure] h1.5 f- p- t4"}, 40);
    verifier(
        e, "FOR, with an order of its own, or without links: one S line, never a supplier or price", "K0001",
        Feuille(
            {{"#", "FORX", 1, "a", {}, "F1", 9}, {"#", "FDOF", 1, "b", {}, "F1", 9}, {"#", "FSANS", 1, "c"}}),
        {L("S FORX 1 t4 ", " #1 [a] f- p-"), L("S FDOF 1 t4 ", " #2 [b] f- p-"),
         L("S FSANS 1 t4 ", " #3 [c] f- p-")},
        {}, 40);
    verifier(e, "labour lines of known sections; the hours replace the forecast of a job without labour",
             "K0001",
             Feuille({{"#", "MO*SOUD", 8, "Soudure ", "caisse", {}, 35},
                      {"#", "MO*SOUD", 4, "Sous-traitee", {}, "ST01", 35},
                      {"#", "MO*XXX", 2, "Inconnue"},
                      {"#", "mo*soud", 1, "minuscule"},
                      {"#", "MO*PEINT", 1, x60.constData()}}),
             {L("A mo*soud 1 t4 ", " #1 [minuscule] f- p0")},
             {"SOUD [Soudure caisse] h8 f p280 t-", "SOUD [Sous-traitee] h0 fST01 p140 t-",
              "PEINT [" + L60 + "] h1 f p0 t-"},
             13, {"ATTENTION : la section XXX n'est pas connue dans OSKEVARD"});
    verifier(e, "the hours are added to the forecast of a job that had labour", "K0002",
             Feuille({{"#", "MO*PEINT", 12.5, "Peinture"}}), {}, {"PEINT [Peinture] h12.5 f p0 t-"}, 52.5);
    verifier(e, "A lines take the price list's price when the sheet has none", "K0001",
             Feuille({{"#", "ART-X", 2, "X", {}, "F1", 0},
                      {"#", "ART-X", 2, "X", {}, "f1"},
                      {"#", "ART-Y", 2, "Y", {}, "F1", 0},
                      {"#", "ART-X", 1, "X2", {}, "F1", 12},
                      {"#", "VIS", 1, "Vis", {}, "F1", 12}}),
             {L("A ART-X 2 t4 ", " #1 [X] fF1 p7.5"), L("A ART-X 2 t4 ", " #2 [X] ff1 p7.5"),
              L("A ART-Y 2 t4 ", " #3 [Y] fF1 p0"), L("A ART-X 1 t4 ", " #4 [X2] fF1 p12"),
              L("S VIS 1 t4 ", " #5 [Vis] f- p-")},
             {}, 40);
    verifier(e, "dimensions only with a length or width and a number of pieces; pieces halves to even",
             "K0001",
             Feuille({{"#", "T1", 1, "a", {}, {}, {}, 2.5, {}, 4},
                      {"#", "T2", 1, "b", {}, {}, {}, 0, 0, 4},
                      {"#", "T3", 1, "c", {}, {}, {}, 2, 1, 0},
                      {"#", "T4", 1, "d", {}, {}, {}, {}, 1, 2.5},
                      {"#", "T5", 1, "e", {}, {}, {}, 1, {}, 3.5}}),
             {L("A T1 1 t4 ", " #1 [a] f- p0 d2.5/0/4"), L("A T2 1 t4 ", " #2 [b] f- p0 d-/-/-"),
              L("A T3 1 t4 ", " #3 [c] f- p0 d-/-/-"), L("A T4 1 t4 ", " #4 [d] f- p0 d0/1/2"),
              L("A T5 1 t4 ", " #5 [e] f- p0 d1/0/4")},
             {}, 40);
    verifier(e, "an unreadable number counts 0 and its message names the cell", "K0001",
             Feuille({{"#", "ART-A", "abc", "A"},
                      {"#", "ART-B", 1, "B", {}, {}, "douze"},
                      {"#", "ART-C", "1,5", "C"},
                      {"#", "ART-D", 1, "D", {}, {}, {}, 1, {}, 40000}}),
             {L("A ART-B 1 t4 ", " #1 [B] f- p0 d-/-/-"), L("A ART-C 1.5 t4 ", " #2 [C] f- p0 d-/-/-"),
              L("A ART-D 1 t4 ", " #3 [D] f- p0 d-/-/-")},
             {}, 40,
             {u("C3 : Incompatibilité de type"), u("G4 : Incompatibilité de type"),
              u("J6 : Dépassement de capacité")});
    verifier(e, "boxes mark rows 1 to 999 by their last three digits; from row 1000 only # marks", "K0001",
             Feuille({{"", "ART-3", 1, "trois"},
                      {"", "ART-4", 1, "quatre"},
                      {"", "ART-5", 1, "cinq"},
                      {"", "ART-6", 1, "six"}})
                 .ligne(12, {"", "ART-12", 1, "douze"})
                 .ligne(1012, {"", "ART-1012", 1, "mille douze"})
                 .ligne(1013, {"#", "ART-1013", 1, "mille treize"})
                 .caseCochee("CHK_004", CheckBox::State::Checked)
                 .caseCochee("CHK_005", CheckBox::State::Unchecked)
                 .caseCochee("Chk_006", CheckBox::State::Mixed)
                 .caseCochee("CHK_012", CheckBox::State::Checked),
             {"A ART-4 1 t4 [trois] #1 [quatre] f- p0 d-/-/-", "A ART-6 1 t5 [cinq] #2 [six] f- p0 d-/-/-",
              "A ART-12 1 t6 [] #3 [douze] f- p0 d-/-/-",
              "A ART-1013 1 t7 [mille douze] #4 [mille treize] f- p0 d-/-/-"},
             {}, 40);
    verifier(e, "columns past Z and rows past 32767", "K0001",
             Feuille().ligne(40000, {"#", "LOIN", 2, "loin"}).decale(26),
             {"A LOIN 2 t4 [] #1 [loin] f- p0 d-/-/-"}, {}, 40);
    verifier(e, "without QTE nothing is read", "K0001",
             Feuille({{"#", "VIS", 3, "Vis"}, {"#", "MO*SOUD", 3, "Soudure"}}).sans({"QTE"}), {}, {}, 40,
             {baseColumns});
    verifier(e, "without LIBART1 nothing is read", "K0001",
             Feuille({{"#", "VIS", 3, "Vis"}}).sans({"LIBART1"}), {}, {}, 40, {baseColumns});
    verifier(e, "without CODFOURN and PRIXACH: no supplier, labour at 0, A lines from the price list",
             "K0001",
             Feuille({{"#", "MO*SOUD", 2, "s", {}, "ST01", 35}, {"#", "ART-X", 1, "x", {}, "F1", 3}})
                 .sans({"CODFOURN", "PRIXACH"}),
             {L("A ART-X 1 t4 ", " #1 [x] f- p0 d-/-/-")}, {"SOUD [s] h2 f p0 t-"}, 2);
}

TEST_P(CalculExcelBases, AFailureAtTheLastWriteLeavesTheJobAsItWas)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QList<std::pair<const char *, QStringList>> pannes = {
        {"the last labour line",
         pg ? QStringList{"CREATE FUNCTION panne() RETURNS trigger AS 'BEGIN RAISE EXCEPTION ''refus''; END' "
                          "LANGUAGE plpgsql",
                          "CREATE TRIGGER panne BEFORE INSERT ON TAFFGAM FOR EACH ROW WHEN (NEW.TGAM_CodSec "
                          "= "
                          "'PEINT') EXECUTE FUNCTION panne()"}
            : QStringList{"CREATE TRIGGER panne BEFORE INSERT ON TAFFGAM WHEN NEW.TGAM_CodSec = 'PEINT' "
                          "BEGIN SELECT RAISE(ABORT, 'refus'); END"}},
        {"the forecast time",
         pg ? QStringList{"CREATE FUNCTION panne() RETURNS trigger AS 'BEGIN RAISE EXCEPTION ''refus''; END' "
                          "LANGUAGE plpgsql",
                          "CREATE TRIGGER panne BEFORE UPDATE ON TAFF FOR EACH ROW EXECUTE FUNCTION panne()"}
            : QStringList{"CREATE TRIGGER panne BEFORE UPDATE ON TAFF BEGIN SELECT RAISE(ABORT, 'refus'); "
                          "END"}},
    };
    for (const auto &[nom, trigger] : pannes) {
        SCOPED_TRACE(nom);
        Modules m(GetParam());
        const QStringList avant = m.tout();
        for (const QString &sql : trigger)
            m.appli->execute(sql);
        Feuille f{{{"#", "VIS", 3, "Vis"},
                   {"#", "KIT", 1, "Kit"},
                   {"#", "MO*SOUD", 2, "s"},
                   {"#", "MO*PEINT", 1, "p"}}};
        EXPECT_ANY_THROW(m.importer(f, "K0002"));
        EXPECT_EQ(m.tout(), avant);
    }
}

TEST(CalculExcel, AJobGoneSinceTheSheetWasReadGetsNoLines)
{
    Modules m;
    const excel::Workbook w = [&] {
        ecrireClasseur(m.dir.file("c.xls"), {{{"#", "VIS", 3, "Vis"}}});
        return excel::Workbook::open(m.dir.file("c.xls"));
    }();
    Nomenclatures n(m.stock.get(), m.planning.get());
    const LectureCalcul l = Lire_Calcul(w, n, m.achats.get(), "K0009");
    EXPECT_EQ(l.matieres.size(), 1u);
    EXPECT_ANY_THROW(Ecrire_Calcul(*m.appli, "K0009", l));
    EXPECT_EQ(m.appli->scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'K0009'").toInt(), 0);
}

TEST(CalculExcel, LigneCochee)
{
    testsupport::TempDir dir;
    Feuille f;
    f.cases = {{"CHK_007", CheckBox::State::Checked},
               {"chk_008", CheckBox::State::Unchecked},
               {"CHK_999", CheckBox::State::Checked}};
    ecrireClasseur(dir.file("c.xlsx"), f);
    const excel::Workbook w = excel::Workbook::open(dir.file("c.xlsx"));
    const CasesFeuille cases = casesFeuille(w.sheet(1));
    EXPECT_TRUE(cases.Feuille_Avec_Cases);
    const QList<std::pair<int, bool>> lignes = {{7, true},     {8, false},    {9, false}, {999, true},
                                                {1007, false}, {2999, false}, {0, false}, {-1, false}};
    for (const auto &[ligne, cochee] : lignes)
        EXPECT_EQ(Ligne_Cochee(cases, ligne), cochee) << ligne;

    // A sheet whose boxes are not named CHK_ is read by its marks alone.
    f.cases = {{"Case 7", CheckBox::State::Checked}};
    ecrireClasseur(dir.file("d.xlsx"), f);
    const CasesFeuille aucune = casesFeuille(excel::Workbook::open(dir.file("d.xlsx")).sheet(1));
    EXPECT_FALSE(aucune.Feuille_Avec_Cases);
    EXPECT_FALSE(Ligne_Cochee(aucune, 7));
}

TEST(CalculExcel, PrixTarifFourn)
{
    Modules m;
    const QList<std::tuple<const char *, const char *, double>> cas = {
        {"F1", "ART-X", 7.5}, {"f1", "art-x", 7.5}, {"F2", "ART-X", 0}, {"", "ART-X", 0}, {"F1", "ART-Z", 0}};
    for (const auto &[fourn, art, prix] : cas)
        EXPECT_EQ(Prix_Tarif_Fourn(m.achats.get(), fourn, art), prix) << fourn << " " << art;
    EXPECT_ANY_THROW(Prix_Tarif_Fourn(nullptr, "F1", "ART-X"));
}

TEST(CalculExcel, WithoutThePurchasingModuleTheALinesGoWithoutPriceAndItIsSaidOnce)
{
    Modules m;
    const QString chemin = m.dir.file("c.xls");
    ecrireClasseur(chemin, {{{"#", "ART-X", 1, "x", {}, "F1"}, {"#", "ART-X", 2, "x", {}, "F1"}}});
    Nomenclatures n(m.stock.get(), m.planning.get());
    LectureCalcul l = Lire_Calcul(excel::Workbook::open(chemin), n, nullptr, "K0001");
    EXPECT_EQ(l.messages, QStringList{"B3 : La base du module achats n'est pas ouverte"});
    Ecrire_Calcul(*m.appli, "K0001", l);
    EXPECT_EQ(m.nom("K0001"), QStringList({"A ART-X 1 t4 [" + PereEntete + "] #1 [x] fF1 p- d-/-/-",
                                           "A ART-X 2 t4 [" + PereEntete + "] #2 [x] fF1 p- d-/-/-"}));
}

TEST(CalculExcel, WithoutThePlanningModuleLabourRowsWriteNothing)
{
    Modules m;
    const QString chemin = m.dir.file("c.xls");
    ecrireClasseur(chemin, {{{"#", "MO*SOUD", 4, "s"}, {"#", "MO*XXX", 1, "x"}, {"#", "KIT", 1, "k"}}});
    Nomenclatures n(m.stock.get(), nullptr);
    LectureCalcul l = Lire_Calcul(excel::Workbook::open(chemin), n, m.achats.get(), "K0001");
    EXPECT_TRUE(l.messages.isEmpty());
    EXPECT_TRUE(l.mo.empty());
    EXPECT_EQ(l.heures, 0);
    EXPECT_EQ(l.matieres.size(), 3u); // the kit's components
}

INSTANTIATE_TEST_SUITE_P(Engines, CalculExcelBases,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
