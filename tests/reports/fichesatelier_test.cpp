// The workshop job sheets without the window: the lines of TMP_FTRAV on a demo family on both
// engines (ranges, options, units, natures, absent modules, a failed write), the label pass as a
// table, the report request's formulas, and a demo multi-unit job against a query of its own.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "office/rpt_requete.h"
#include "reference/codetables.h"
#include "reports/fichesatelier.h"

#include <QDate>

using namespace reports;
using core::ctx;

namespace {

class FichesAtelier : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        reference::init_tables();
        fam->run(3, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES ('ZS1', 'Tôlerie Z')");
        fam->run(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB) VALUES "
                    "('ZP1', 'Caisson Z', 'U'), ('ZSE1', 'Ensemble plancher', 'U'), "
                    "('ZSE2', 'Sous-ensemble longeron', 'U')");
        // Z0001 a single unit under warranty, Z0002 without routing nor bill nor nature, Z0003 three
        // units, Z0004 two units without unit rows.
        fam->run(2,
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_QTE, TAFF_TypFact, TAFF_DatCrea) VALUES "
                 "('Z0001', 'ZC1', 1, 'G', ?), ('Z0002', 'ZC1', 1, NULL, ?), ('Z0003', 'ZC1', 3, 'N', ?), "
                 "('Z0004', 'ZC1', 2, 'N', ?)",
                 {QDate(2025, 1, 1), QDate(2025, 1, 2), QDate(2025, 1, 3), QDate(2025, 1, 4)});
        fam->run(2, "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH, TGAM_Ordre) VALUES "
                    "('Z0001', 'ZS1', 3, 1), ('Z0001', 'ZSX', 2, 2), ('Z0003', 'ZS1', 1.5, 1), ('Z0004', "
                    "'ZS1', 1, 1)");
        // Z0001's bill in the order of its lines: two under ZSE1/ZSE2, then a parent the stock file
        // lacks keeping the level-2 parent, then one without level-2 parent.
        fam->run(
            2, "INSERT INTO TNOM (TNOM_NumAff, TNOM_NumTab, TNOM_NUMORD, TNOM_CodArt, TNOM_LibArt, TNOM_Qte, "
               "TNOM_CodPere, TNOM_Lon, TNOM_LarHau, TNOM_NbrPieces, TNOM_NIV, TNOM_CodPereNiv1, "
               "TNOM_CodPereNiv2) VALUES "
               "('Z0001', 1, 3, 'ZP1', 'Caisson', 2, 'ZSE2', 1200, 800, 4, 3, 'ZZPERE', 'ZSE2'), "
               "('Z0001', 1, 1, 'ZP1', 'Caisson', 1, 'ZSE2', NULL, NULL, NULL, 3, 'ZSE1', 'ZSE2'), "
               "('Z0001', 1, 2, 'ZNO', NULL, NULL, 'ZSE2', 10, NULL, NULL, 3, 'ZSE1', 'ZSE2'), "
               "('Z0001', 1, 4, 'ZP1', 'Caisson', 1, 'ZZPERE', NULL, NULL, NULL, 2, 'ZZPERE', NULL), "
               "('Z0003', 2, 1, 'ZP1', 'Caisson', 1, 'ZSE1', NULL, NULL, NULL, 2, 'ZSE1', NULL)");
        fam->run(2,
                 "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                 "TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, TAFF_DETAIL_DatLivrPrev) VALUES "
                 "('Z0003', 2, 'VIN2', 'C2', ?, ?), ('Z0003', 1, 'VIN1', NULL, ?, NULL), "
                 "('Z0003', 3, 'VIN3', 'C3', NULL, ?)",
                 {QDate(2025, 2, 1), QDate(2025, 3, 1), QDate(2025, 2, 2), QDate(2025, 3, 3)});
    }
    void TearDown() override { fam.reset(); }

    static SourcesFichesAtelier sources(bool stock = true, bool planning = true)
    {
        SourcesFichesAtelier s;
        s.appli = ctx().Db_Appli.get();
        s.local = ctx().Db_Loc.get();
        s.stock = stock ? ctx().Db_Stock.get() : nullptr;
        s.planning = planning ? ctx().Db_Planning.get() : nullptr;
        return s;
    }
    static OptionsFichesAtelier options(const QString &premiere, const QString &derniere = {})
    {
        OptionsFichesAtelier o;
        o.premiere = premiere;
        o.derniere = derniere;
        return o;
    }
    // TMP_FTRAV, one text per line: job|order|nature|code|lib|qte|pere|numtab|lon|larhau|pieces|
    // numord|niv|libniv1|libniv2|site|ident|complident|depot|livraison|numseq|travaux|unite.
    static QStringList table(const QString &where = {})
    {
        QStringList out;
        auto rs = ctx().Db_Loc->openRecordset(
            "SELECT * FROM TMP_FTRAV" + where + " ORDER BY TAFF_Numaff, NumSeq, Ordre, Numtab, NumOrd, Code",
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v.append(rs->value(i).isNull() ? "~" : rs->value(i).toString());
            out.append(v.join('|'));
        }
        return out;
    }
    static int lignes() { return ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV").toInt(); }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(FichesAtelier, OneJobWithItsRoutingBillHeadingsAndUnits)
{
    EXPECT_EQ(Remplir_TMP_FTRAV(sources(), options("Z0001 ZC1", "Z0001")), 1);
    const QString g = ctx().Tab_NatureAff_Lib.at(2);
    ASSERT_EQ(g, "Sous garantie (SAV)");
    EXPECT_EQ(table(), QStringList({
                           "Z0001|0|G|ZS1|Tôlerie Z|3|~|~|~|~|~|~|~|~|~||~|~|~|~|~|" + g + "|~",
                           "Z0001|0|G|ZSX| |2|~|~|~|~|~|~|~|~|~||~|~|~|~|~|" + g + "|~",
                           "Z0001|1|G|ZP1|Caisson|1|ZSE2|1|0|0|0|1|3|Ensemble plancher|Sous-ensemble "
                           "longeron||~|~|~|~|~|" +
                               g + "|U",
                           "Z0001|1|G|ZNO| |0|ZSE2|1|10|0|0|2|3||||~|~|~|~|~|" + g + "|",
                           "Z0001|1|G|ZP1|Caisson|2|ZSE2|1|1200|800|4|3|3|ZZPERE|||~|~|~|~|~|" + g + "|U",
                           "Z0001|1|G|ZP1|Caisson|1|ZZPERE|1|0|0|0|4|2||||~|~|~|~|~|" + g + "|U",
                       }))
        << table().join('\n').toStdString();
}

TEST_P(FichesAtelier, RangesAndSelections)
{
    // The first job with an empty second combo: every job from it on.
    EXPECT_EQ(Remplir_TMP_FTRAV(sources(), options("Z0002")), 3);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(DISTINCT TAFF_Numaff) FROM TMP_FTRAV").toInt(), 3);
    // A job without routing nor bill: one blank line of each, no nature.
    EXPECT_EQ(table(" WHERE TAFF_Numaff = 'Z0002'"),
              QStringList({"Z0002|0|~| | |0|~|~|~|~|~|~|~|~|~||~|~|~|~|~||~",
                           "Z0002|1|~| | |0|~|0|0|0|0|0|0||||~|~|~|~|~||"}));
    // A reversed range selects nothing and leaves the table empty.
    EXPECT_EQ(Remplir_TMP_FTRAV(sources(), options("Z0003", "Z0001")), 0);
    EXPECT_EQ(lignes(), 0);
    // Bound, not pasted: a quote in a combo's text is a job number like any other.
    EXPECT_EQ(Remplir_TMP_FTRAV(sources(), options("Z'000", "Z'001")), 0);
}

TEST_P(FichesAtelier, OptionsPiecesAndSubAssemblies)
{
    OptionsFichesAtelier o = options("Z0001", "Z0001");
    o.pieces = false;
    Remplir_TMP_FTRAV(sources(), o);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE Ordre = '1'").toInt(), 0);
    EXPECT_EQ(lignes(), 2);

    o.pieces = true;
    o.distinguerSS = false;
    Remplir_TMP_FTRAV(sources(), o);
    EXPECT_EQ(
        ctx()
            .Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE Ordre = '1' AND Pere = '' AND Numtab = 0")
            .toInt(),
        4);
}

TEST_P(FichesAtelier, UnitsOnePerSheetOrOneSheet)
{
    OptionsFichesAtelier o = options("Z0003", "Z0004");
    o.multi = true;
    Remplir_TMP_FTRAV(sources(), o);
    // Three sheets of Z0003 in the order of the units, each with the whole routing and bill and
    // its unit's identification and dates; Z0004 has no unit rows, so no line.
    EXPECT_EQ(
        table(),
        QStringList({
            "Z0003|0|N|ZS1|Tôlerie Z|1.5|~|~|~|~|~|~|~|~|~||VIN1|~|02/02/2025|~|01|Normal|~",
            "Z0003|1|N|ZP1|Caisson|1|ZSE1|2|0|0|0|1|2|Ensemble plancher|||VIN1|~|02/02/2025|~|01|Normal|U",
            "Z0003|0|N|ZS1|Tôlerie Z|1.5|~|~|~|~|~|~|~|~|~||VIN2|C2|01/02/2025|01/03/2025|02|Normal|~",
            "Z0003|1|N|ZP1|Caisson|1|ZSE1|2|0|0|0|1|2|Ensemble "
            "plancher|||VIN2|C2|01/02/2025|01/03/2025|02|Normal|U",
            "Z0003|0|N|ZS1|Tôlerie Z|1.5|~|~|~|~|~|~|~|~|~||VIN3|C3|~|03/03/2025|03|Normal|~",
            "Z0003|1|N|ZP1|Caisson|1|ZSE1|2|0|0|0|1|2|Ensemble plancher|||VIN3|C3|~|03/03/2025|03|Normal|U",
        }))
        << table().join('\n').toStdString();

    o.multi = false;
    Remplir_TMP_FTRAV(sources(), o);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE TAFF_Numaff = 'Z0003'").toInt(), 2);
    EXPECT_EQ(ctx()
                  .Db_Loc
                  ->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE NumSeq IS NOT NULL OR TMP_Ident IS NOT NULL")
                  .toInt(),
              0);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE TAFF_Numaff = 'Z0004'").toInt(), 2);
}

TEST_P(FichesAtelier, AbsentModules)
{
    // No planning: no labour line. No stock: the parent codes stay, no unit, no site.
    Remplir_TMP_FTRAV(sources(false, false), options("Z0001", "Z0001"));
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE Ordre = '0'").toInt(), 0);
    EXPECT_EQ(
        table(" WHERE NumOrd = 1"),
        QStringList({"Z0001|1|G|ZP1|Caisson|1|ZSE2|1|0|0|0|1|3|ZSE1|ZSE2||~|~|~|~|~|Sous garantie (SAV)|"}));
}

TEST_P(FichesAtelier, SiteLabelWhenTheStockManagesSites)
{
    fam->run(1, "INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES ('ZN', 'Atelier nord')");
    fam->run(2, "UPDATE TAFF SET TAFF_Site = 'ZN' WHERE TAFF_Numaff = 'Z0002'");
    SourcesFichesAtelier s = sources();
    s.multiSites = true;
    Remplir_TMP_FTRAV(s, options("Z0001", "Z0002"));
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE LibSite = 'Atelier nord'").toInt(),
              2);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV WHERE LibSite = ''").toInt(), 6);
}

TEST_P(FichesAtelier, FailedWriteLeavesTheTableAsItWas)
{
    Remplir_TMP_FTRAV(sources(), options("Z0001", "Z0001"));
    const QStringList avant = table();
    ASSERT_EQ(avant.size(), 6);
    // The local work database refuses the lines of one article, after the others went in.
    ctx().Db_Loc->execute("CREATE TRIGGER vsk_refus BEFORE INSERT ON TMP_FTRAV WHEN NEW.Code = 'ZNO' "
                          "BEGIN SELECT RAISE(ABORT, 'écriture refusée'); END");
    EXPECT_ANY_THROW(Remplir_TMP_FTRAV(sources(), options("Z0001")));
    EXPECT_EQ(table(), avant);
}

TEST_P(FichesAtelier, DemoMultiUnitJobAgainstItsOwnQuery)
{
    OptionsFichesAtelier o = options("A0112", "A0112");
    o.multi = true;
    Remplir_TMP_FTRAV(sources(), o);
    // Independently: every unit of the job crossed with its routing, then with its bill.
    QStringList attendu;
    const db::ResultRows sections = ctx().Db_Planning->readRows("SELECT TSEC_CodSec, TSEC_LIBSEC FROM TSEC");
    QHash<QString, QString> libelles;
    for (int i = 0; i < sections.size(); ++i)
        libelles.insert(sections.value(i, 0).toString(), sections.value(i, 1).toString());
    const db::ResultRows mo = ctx().Db_Appli->readRows(
        "SELECT d.TAFF_DETAIL_NumSeq, g.TGAM_CodSec, g.TGAM_QteH FROM TAFF_DETAIL d, TAFFGAM g "
        "WHERE d.TAFF_DETAIL_Numaff = 'A0112' AND g.TGAM_NUMAFF = 'A0112'");
    double heures = 0;
    for (int i = 0; i < mo.size(); ++i) {
        attendu << QString("0|%1|%2|%3|%4")
                       .arg(mo.value(i, 0).toInt(), 2, 10, QChar('0'))
                       .arg(mo.value(i, 1).toString(), libelles.value(mo.value(i, 1).toString(), " "))
                       .arg(mo.value(i, 2).toDouble());
        heures += mo.value(i, 2).toDouble();
    }
    const db::ResultRows pieces = ctx().Db_Appli->readRows(
        "SELECT d.TAFF_DETAIL_NumSeq, n.TNOM_CodArt, n.TNOM_LibArt, n.TNOM_Qte FROM TAFF_DETAIL d, TNOM n "
        "WHERE d.TAFF_DETAIL_Numaff = 'A0112' AND n.TNOM_NumAff = 'A0112'");
    for (int i = 0; i < pieces.size(); ++i)
        attendu << QString("1|%1|%2|%3|%4")
                       .arg(pieces.value(i, 0).toInt(), 2, 10, QChar('0'))
                       .arg(pieces.value(i, 1).toString(), pieces.value(i, 2).toString())
                       .arg(pieces.value(i, 3).toDouble());
    ASSERT_GE(
        ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'A0112'").toInt(),
        2);
    QStringList obtenu;
    auto rs = ctx().Db_Loc->openRecordset("SELECT Ordre, NumSeq, Code, Lib, Qte FROM TMP_FTRAV", {},
                                          db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        obtenu << QString("%1|%2|%3|%4|%5")
                      .arg(rs->text("Ordre"), rs->text("NumSeq"), rs->text("Code"), rs->text("Lib"))
                      .arg(rs->value("Qte").toDouble());
    attendu.sort();
    obtenu.sort();
    EXPECT_EQ(obtenu, attendu);
    EXPECT_DOUBLE_EQ(ctx().Db_Loc->scalar("SELECT SUM(Qte) FROM TMP_FTRAV WHERE Ordre = '0'").toDouble(),
                     heures);
}

TEST_P(FichesAtelier, FreeFieldSlotsOfTheRequest)
{
    fam->run(2,
             "UPDATE TPAR SET TPAR_AFFUSER3_LIB = ?, TPAR_AFFUSER4_LIB = NULL, TPAR_AffUserX2_LIB = 'Peint'",
             {QString("Carrosserie \"L'Alu\"")});
    const QStringList libelles = Libelles_Champs_Libres(*ctx().Db_Appli);
    ASSERT_EQ(libelles.size(), 32);
    EXPECT_EQ(libelles.at(2), "Carrosserie \"L'Alu\"");
    EXPECT_EQ(libelles.at(23), "Peint");
    ctx().ParamG_TITRESOC = "Atelier \"Zeta\"";
    office::RequeteRpt r;
    FormulesFichesAtelier f;
    Requete_Fiches_Atelier(r, "IMPFTRAV.rpt.xml", f, libelles, 2);
    struct Cas {
        int slot;
        const char *formule, *valeur;
    };
    const Cas cas[] = {
        {1, "{@TITRESOC}", "\"Atelier \"\"Zeta\"\"\""},
        {4, "{@DetailOpe}", "{TAFF.TAFF_DETAILOPE}"},
        {5, "{@IMPTMPS}", "'O'"},
        {10, "{@LUSER3}", "\"Carrosserie \"\"L'Alu\"\" :\""},
        {11, "{@USER3}", "{TAFF.TAFF_USER3}"},
        {12, "{@LUSER4}", "''"},
        {13, "{@USER4}", "''"},
        {51, "{@LUSERX2}", "\"Peint :\""},
        {52, "{@LUSERX3}", "''"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(r.Rpt_Formule(c.slot), c.formule) << c.slot;
        EXPECT_EQ(r.Rpt_Valeur(c.slot), c.valeur) << c.slot;
    }
    EXPECT_EQ(r.Rpt_Formule(6), "{@LUSER1}");
    EXPECT_EQ(r.Rpt_Sortie, 2);
    EXPECT_EQ(r.Rpt_Table(3), "TARTI");
    EXPECT_EQ(r.Rpt_Table(4), "TSEC");
    EXPECT_EQ(r.Rpt_Base(4), ctx().Rep_Planning + ctx().Nom_Planning);

    // Without the free fields, hours or detail: the layout's own texts stand for the fields.
    f = {false, false, false};
    Requete_Fiches_Atelier(r, "IMPFTRAV.rpt.xml", f, libelles, 0);
    EXPECT_EQ(r.Rpt_Valeur(4), "''");
    EXPECT_EQ(r.Rpt_Valeur(5), "'N'");
    for (int slot = 6; slot <= 59; ++slot)
        EXPECT_TRUE(r.Rpt_Formule(slot).isEmpty() && r.Rpt_Valeur(slot).isEmpty()) << slot;
}

INSTANTIER_MOTEURS(FichesAtelier);

// The label pass over lines given in their sheet order, with a stock file of two articles.
TEST(PasseLibelles, HeadingsOncePerRunAndSheet)
{
    const QHash<QString, ArticleStock> stock = {{"P1", {"Plancher", "U"}}, {"L2", {"Longeron", "M"}}};
    struct Cas {
        const char *numAff, *numSeq, *code, *niv1, *niv2;
        const char *libNiv1, *libNiv2, *unite;
    };
    const Cas cas[] = {
        // A run of three lines under one level-1 parent of the stock file: the first shows it.
        {"A0001", "", "L2", "P1", "L2", "Plancher", "Longeron", "M"},
        {"A0001", "", "XX", "P1", "L2", "", "", ""},
        {"A0001", "", "p1", "P1", "L2", "", "", "U"},
        // A level-1 parent the stock file lacks stays as its code; level 2 runs on.
        {"A0001", "", "P1", "ZZ", "L2", "ZZ", "", "U"},
        {"A0001", "", "P1", "", "", "", "", "U"},
        {"A0001", "", "P1", "P1", "", "Plancher", "", "U"},
        // A new sheet (the next unit, then the next job) shows its headings again.
        {"A0001", "02", "P1", "P1", "L2", "Plancher", "Longeron", "U"},
        {"A0002", "", "P1", "P1", "L2", "Plancher", "Longeron", "U"},
    };
    std::vector<LigneFTRAV> lignes;
    for (const Cas &c : cas) {
        LigneFTRAV l;
        l.numAff = c.numAff;
        l.numSeq = c.numSeq;
        l.ordre = "1";
        l.code = c.code;
        l.libNiv1 = c.niv1;
        l.libNiv2 = c.niv2;
        lignes.push_back(l);
    }
    std::vector<LigneFTRAV *> ordre;
    for (LigneFTRAV &l : lignes)
        ordre.push_back(&l);
    Passe_Libelles(ordre, [&stock](const QString &code) -> const ArticleStock * {
        const auto it = stock.constFind(code.toUpper());
        return it == stock.constEnd() ? nullptr : &*it;
    });
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(lignes[i].libNiv1, cas[i].libNiv1) << i;
        EXPECT_EQ(lignes[i].libNiv2, cas[i].libNiv2) << i;
        EXPECT_EQ(lignes[i].unite, cas[i].unite) << i;
    }
}

TEST(ChargerLigne, SplitsAtCrLfUpTo51Lines)
{
    QStringList l;
    EXPECT_EQ(Charger_Ligne("un\r\ndeux\ntrois\r\n", l), 3);
    EXPECT_EQ(l, QStringList({"un", "deux\ntrois", ""}));
    QStringList longues;
    for (int i = 0; i < 60; ++i)
        longues << QString::number(i);
    EXPECT_EQ(Charger_Ligne(longues.join("\r\n"), l), 51);
    EXPECT_EQ(l.last(), "50");
    EXPECT_EQ(Charger_Ligne("", l), 0);
    EXPECT_TRUE(l.isEmpty());
}

} // namespace
