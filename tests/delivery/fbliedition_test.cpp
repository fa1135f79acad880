// The delivery note's Word document composed without its window, on both engines: the detail row
// found in the template, the cells of each edition, the batch rows, the page headers, the footer
// and the totals, each read back from the saved document's XML.
#include "docxbuilder.h"
#include "wordtestutil.h"
#include "testsupport.h"
#include "wordtemplates.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "delivery/fbliedition.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace wt = wordtest;

namespace {

// The rows of the document's table whose heading row holds `entete`, each as its cells' texts
// joined by "|" (a cell's paragraphs joined by "\n"; blanks kept).
QStringList rangs(const QString &docx, const QString &entete = QStringLiteral("Colonne"))
{
    wt::Xml xml(docx, QStringLiteral("word/document.xml"));
    for (const pugi::xpath_node &t : xml.root().select_nodes("//w:tbl")) {
        if (!wt::Xml::textOf(t.node()).contains(entete))
            continue;
        QStringList rows;
        for (const pugi::xpath_node &r : t.node().select_nodes("w:tr")) {
            QStringList cells;
            for (const pugi::xpath_node &c : r.node().select_nodes("w:tc")) {
                QString t = wt::Xml::textOf(c.node());
                if (t.endsWith(QLatin1Char('\n')))
                    t.chop(1);
                cells << t;
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.mid(1);
    }
    return {QStringLiteral("<no table>")};
}

// A bookmark's text in the body or a header ("<none>" when absent).
QString signet(const QString &docx, const QString &name)
{
    for (const QString &part : wt::partNames(docx)) {
        if (!part.startsWith(QLatin1String("word/header")) && part != QLatin1String("word/document.xml"))
            continue;
        wt::Xml xml(docx, part);
        if (xml.count(QStringLiteral("//w:bookmarkStart[@w:name='%1']").arg(name).toUtf8().constData()) > 0)
            return xml.bookmarkText(name);
    }
    return QStringLiteral("<none>");
}

// The texts of the parts whose names begin with `prefix`, joined.
QString textes(const QString &docx, const char *prefix)
{
    QString t;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith(QLatin1String(prefix)))
            t += wt::Xml(docx, part).text() + QLatin1Char('\n');
    return t;
}

// A template whose body is a detail table (a heading row, then one row whose cells hold the
// bookmarks named, "." as their placeholder; a cell may hold a text of its own after "="), then
// `apres`. `switches` are bookmarks placed before the table.
wt::DocxBuilder modeleDetail(const QList<QStringList> &cellules, const QStringList &switches = {},
                             const QString &apres = {})
{
    QStringList heads, cells;
    for (const QStringList &noms : cellules) {
        heads << wt::tc(wt::r(QStringLiteral("Colonne")));
        QString inner;
        for (const QString &n : noms)
            inner += n.startsWith(QLatin1Char('=')) ? wt::r(n.mid(1)) : wt::bm(n, wt::r(QStringLiteral(".")));
        cells << wt::tc(wt::p(inner));
    }
    QString avant;
    for (const QString &s : switches)
        avant += wt::p(wt::bm(s));
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    b.body = avant + wt::tbl({wt::tr(heads), wt::tr(cells)}, int(cellules.size())) + wt::p(wt::r("Fin")) + apres;
    return b;
}

QList<QStringList> colonnes(const QStringList &noms)
{
    QList<QStringList> c;
    for (const QString &n : noms)
        c << (n.isEmpty() ? QStringList() : QStringList{n});
    return c;
}

class EditionBL : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        desktop::RunLog::setFolder(dir.path());
        auto c = std::make_unique<core::Context>();
        c->Db_Appli = base(schema::Base::Appli, "APPLI.db", "bled_a");
        c->Db_Stock = base(schema::Base::Stock, "STOCK.db", "bled_s");
        c->Stock_NBRDEC = 3;
        c->Stock_GestLots = true;
        c->Tab_TCDP_CODE = {"CPT", "T30", ""};
        c->Tab_TCDP_libelle = {"Comptant", "30 jours net", ""};
        c->Tab_ModeRegl_Code = {"CHQ", "VIR", ""};
        c->Tab_ModeRegl_Lib = {"chèque", "virement", ""};
        core::setContext(std::move(c));
        // The word processor shown a saved document does nothing with it.
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        appli().execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_CondPaie, TCLI_ModPaie) VALUES "
                        "('CLI1', 'Carrosserie Martin', 'T30', 'VIR')");
        appli().execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE) VALUES ('S0001', 'CLI1', 'Plateaux')");
    }
    void TearDown() override
    {
        cli.reset();
        core::setContext(nullptr);
        for (const QString &s : std::as_const(schemas))
            testsupport::dropSchema(s);
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        desktop::RunLog::setFolder(QString());
    }
    std::unique_ptr<db::Database> base(schema::Base kind, const char *file, const char *prefix)
    {
        std::unique_ptr<db::Database> d;
        if (GetParam() == db::Engine::PostgreSQL) {
            schemas.append(testsupport::uniqueSchemaName(QString::fromLatin1(prefix)));
            d = db::Database::create(testsupport::pgFolder(), schemas.last());
        } else {
            d = db::Database::create(dir.path(), QString::fromLatin1(file));
        }
        schema::createMissingTables(*d, kind);
        return d;
    }
    db::Database &appli() { return *core::ctx().Db_Appli; }
    db::Database &stock() { return *core::ctx().Db_Stock; }

    // A stock article: type, unit, the three free texts, the free number, the replacement, the
    // batch flag and the description (Null where a value is not given).
    void article(const QString &code, const QString &type, const QVariantList &rest = {})
    {
        QVariantList p{code, type};
        for (int i = 0; i < 8; ++i)
            p << rest.value(i);
        if (p.at(8).isNull())
            p[8] = false;
        stock().execute("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE, TARTI_UNST_LIB, TARTI_USER1, TARTI_USER2, "
                        "TARTI_USER3, TARTI_USER4, TARTI_REMPL, TARTI_GESTLOTS, TARTI_DESCR) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        p);
    }
    // A job line of S0001; its number.
    qint64 ligneAffaire(const QString &codArt, double qte, double livre)
    {
        appli().execute("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                        "TAFS_DETAIL_QTELIVR) VALUES ('S0001', ?, ?, ?)",
                        {codArt, qte, livre});
        return appli().scalar("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL").toLongLong();
    }
    // A line of the note BLA000001.
    void ligne(const QString &codArt, const QString &libArt, double qte, double punit, double pcRemise = 0,
               qint64 numLigAfs = 0, const QVariant &datCmde = {}, const QVariant &numCmde = {})
    {
        appli().execute("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                        "TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, "
                        "TBLI_DETAIL_Datcmde, TBLI_DETAIL_Numcmde) VALUES ('BLA000001', ?, ?, ?, ?, ?, ?, ?, ?)",
                        {numLigAfs, codArt, libArt, qte, punit, pcRemise, datCmde, numCmde});
    }
    // A stock movement, in the order they are made.
    void mouvement(const char *codMvt, const QString &codArt, qint64 lot, double qte, const QString &imp1,
                   const QString &imp2 = {})
    {
        stock().execute("INSERT INTO TMVTS (TMVTS_CODMVT, TMVTS_CODART, TMVTS_LOT, TMVTS_QTE, TMVTS_IMP1, "
                        "TMVTS_IMP2) VALUES (?, ?, ?, ?, ?, ?)",
                        {QString::fromLatin1(codMvt), codArt, lot, qte, imp1, imp2});
    }
    db::Recordset &client(const QString &code = QStringLiteral("CLI1"))
    {
        cli = appli().openTable("TCLI", db::OpenMode::ReadOnly);
        cli->setIndex("PrimaryKey");
        EXPECT_TRUE(cli->seek("=", {code}));
        return *cli;
    }

    // The template written, Word on it, `etape` run, the document saved: its path.
    QString composer(const wt::DocxBuilder &modele, const std::function<void(office::WordObject &)> &etape)
    {
        modele.write(dir.file(QStringLiteral("BLT.dotx")));
        office::WordObject w;
        EXPECT_TRUE(office::appel_word(w, dir.file(QStringLiteral("BLT"))));
        etape(w);
        const QString out = dir.file(QStringLiteral("bl%1.docx").arg(++n));
        EXPECT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
        return out;
    }
    // The whole note composed; `ok` tells whether it was.
    QString note(const wt::DocxBuilder &modele, const delivery::DonneesBL &d, bool *ok = nullptr,
                 const QString &codCli = QStringLiteral("CLI1"))
    {
        db::Recordset &c = client(codCli);
        return composer(modele, [&](office::WordObject &w) {
            const bool fait = delivery::Composer_BL(w, d, c);
            if (ok)
                *ok = fait;
        });
    }
    delivery::DonneesBL donnees(bool valorise = true)
    {
        delivery::DonneesBL d;
        d.numBL = QStringLiteral("BLA000001");
        d.datBL = QStringLiteral("14/12/2026");
        d.numAff = QStringLiteral("S0001");
        d.valorise = valorise;
        return d;
    }

    testsupport::TempDir dir;
    QStringList schemas;
    std::unique_ptr<db::Recordset> cli;
    int n = 0;
};

const QString kRefus = QStringLiteral("Votre modèle de facture est incomplet.\rIl ne décrit pas les lignes détail");

// Where the detail row is found and how each shape of template is written.
TEST_P(EditionBL, TheDetailRowOfTheTemplate)
{
    article("TOLE", "A", {"u"});
    article("VIS", "A", {"pc"});
    ligne("TOLE", "Tôle 2 mm", 2, 61);
    ligne("VIS", "Vis M8", 10, 0.15);
    const struct {
        const char *nom;
        QList<QStringList> cellules;
        QStringList rows; // empty: refused
    } cas[] = {
        {"four bookmarks in a six-column row",
         colonnes({"CODART", "LIBART", "", "QTE", "MTNET", ""}),
         {"TOLE|Tôle 2 mm||2.000|122.00|", "VIS|Vis M8||10.000|1.50|"}},
        {"a column without bookmark keeps its text in the template's row only",
         {{"CODART"}, {"=gardé"}, {"QTE"}},
         {"TOLE|gardé|2.000", "VIS||10.000"}},
        {"two bookmarks in one column: the later one of the list", {{"CODART"}, {"LIBART", "QTE"}},
         {"TOLE|2.000", "VIS|10.000"}},
        {"no detail bookmark", {{"AUTRE"}, {}}, {}},
        {"no bookmark in the first column", colonnes({"", "CODART"}), {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        bool ok = false;
        const QString out = note(modeleDetail(c.cellules), donnees(), &ok);
        if (c.rows.isEmpty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(forms::testing::shownMessages(), QStringList{kRefus});
            EXPECT_EQ(rangs(out).size(), 1); // the template's row, untouched
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join("|").toStdString();
            EXPECT_EQ(rangs(out), c.rows) << rangs(out).join("\n").toStdString();
        }
    }
}

// A note without line: the template's row goes and the totals are 0.
TEST_P(EditionBL, ANoteWithoutLine)
{
    const QString out = note(modeleDetail(colonnes({"CODART", "QTE"}), {},
                                          wt::p(wt::bm("SHTBRUT", wt::r("X")) + wt::r("/") +
                                                wt::bm("SHTNET", wt::r("X")))),
                             donnees());
    EXPECT_EQ(rangs(out), QStringList());
    EXPECT_EQ(signet(out, "SHTBRUT"), QString("  0.00"));
    EXPECT_EQ(signet(out, "SHTNET"), QString("  0.00"));
}

// The cells of every column in both editions, with each description switch.
TEST_P(EditionBL, TheCellsOfEachEdition)
{
    // A made article whose job line is delivered in full, with an empty description and no free
    // number; a bought one with every field and a job line still to deliver; one gone from stock.
    article("CADRE", "F", {"u", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, ""});
    article("TOLE", "A", {"m2", "rouge", "", "épais", -2.5, "TOLE-V1", false, "Alliage 5754"});
    const qint64 jCadre = ligneAffaire("CADRE", 3, 3);
    const qint64 jTole = ligneAffaire("TOLE", 20, 12);
    ligne("CADRE", "Cadre soudé", 1, 100, 0, jCadre);
    ligne("TOLE", "Tôle 2 mm", 12, 61, 5, jTole, QDate(2026, 11, 2), "CDE-7");
    ligne("GONE", "Article disparu", 1.5, 10, 0, 999);
    const QStringList toutes = delivery::Signets_Detail_BL();
    const struct {
        const char *nom;
        QStringList switches;
        bool valorise;
        QStringList rows;
    } cas[] = {
        {"valued, DESCR: both types described",
         {"DESCR"},
         true,
         {QStringList{"CADRE", "Cadre soudé\n", "1.000", "u", "100.00", "0.00", "100.00", "100.00", "100.00", "0.00",
                      "", "", "", " 0", "", "", "", ".", "", "3.000", "."}
              .join('|'),
          QStringList{"TOLE", "Tôle 2 mm\nAlliage 5754", "12.000", "m2", "61.00", "5.00", "57.95", "695.40", "732.00",
                      "36.60", "rouge", "", "épais", "-2.5", "TOLE-V1", "", "", "02/11/2026", "CDE-7", "20.000",
                      "8.000"}
              .join('|'),
          QStringList{"GONE", " ", "1.500", " ", "10.00", "0.00", "10.00", "15.00", "15.00", "0.00", "", "", "", " 0",
                      "", "", "", "", "", "", ""}
              .join('|')}},
        {"plain, DESCRF only: the made article alone described",
         {"DESCRF"},
         false,
         {QStringList{"CADRE", "Cadre soudé\n", "1.000", "u", " ", " ", " ", " ", " ", " ", "", "", "", " 0", "", "",
                      "", ".", "", "3.000", "."}
              .join('|'),
          QStringList{"TOLE", "Tôle 2 mm", "12.000", "m2", " ", " ", " ", " ", " ", " ", "rouge", "", "épais", "-2.5",
                      "TOLE-V1", "", "", "02/11/2026", "CDE-7", "20.000", "8.000"}
              .join('|'),
          QStringList{"GONE", " ", "1.500", " ", " ", " ", " ", " ", " ", " ", "", "", "", " 0", "", "", "", "", "",
                      "", ""}
              .join('|')}},
        {"DESCRA only: the bought article alone described", {"DESCRA"}, true, {}},
        {"no switch", {}, true, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const QString out = note(modeleDetail(colonnes(toutes), c.switches), donnees(c.valorise));
        const QStringList r = rangs(out);
        ASSERT_EQ(r.size(), 3) << r.join("\n").toStdString();
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(r, c.rows) << r.join("\n").toStdString();
        } else {
            const bool a = c.switches.contains("DESCRA");
            EXPECT_EQ(r.at(0).section('|', 1, 1), "Cadre soudé");
            EXPECT_EQ(r.at(1).section('|', 1, 1), a ? "Tôle 2 mm\nAlliage 5754" : "Tôle 2 mm");
        }
    }
}

// Quantities in the stock's decimals, in the quantity cells and the job line's.
TEST_P(EditionBL, QuantitiesInTheStockDecimals)
{
    article("TOLE", "A", {"u"});
    const qint64 j = ligneAffaire("TOLE", 1500, 1488);
    ligne("TOLE", "Tôle", 12, 1, 0, j);
    for (const auto &[decimales, attendu] : {std::pair{0, "12|1 500|12"}, std::pair{3, "12.000|1 500.000|12.000"}}) {
        SCOPED_TRACE(decimales);
        core::ctx().Stock_NBRDEC = decimales;
        const QString out = note(modeleDetail(colonnes({"QTE", "QTECDE", "QTERESTE"})), donnees());
        EXPECT_EQ(rangs(out), QStringList{QString::fromUtf8(attendu)});
    }
}

// Prices and amounts print as they are rounded, a half cent away from zero for both signs: a
// price of 1.005 without discount prints 1.01 gross and net.
TEST_P(EditionBL, PricesPrintAsTheyAreRounded)
{
    article("TOLE", "A", {"u"});
    const struct {
        double qte, punit;
        const char *rang;
    } cas[] = {
        {1, 1.005, "1.01|1.01|1.01|1.01|0.00"},
        {1, -1.005, "-1.01|-1.01|-1.01|-1.01|0.00"},
        {6.18, 184.75, "184.75|184.75|1 141.76|1 141.76|0.00"},
        {-6.18, 184.75, "184.75|184.75|-1 141.76|-1 141.76|0.00"},
    };
    QStringList attendus;
    for (const auto &c : cas) {
        ligne("TOLE", "Tôle", c.qte, c.punit);
        attendus.append(QString::fromUtf8(c.rang));
    }
    const QString out =
        note(modeleDetail(colonnes({"PUBRUT", "PUNET", "MTBRUT", "MTNET", "MTREM"})), donnees());
    EXPECT_EQ(rangs(out), attendus);
}

// The batch rows: the note's exits attributed from its last line back, each batch's entry
// giving its imputations.
TEST_P(EditionBL, TheBatchRows)
{
    const QStringList cols = {"CODART", "LIBART", "QTE", "UNITE", "IMPUT1", "IMPUT2"};
    const QString quatre = " 4.000", six = " 6.000";
    const struct {
        const char *nom;
        bool gestion;
        QList<std::tuple<const char *, qint64, double>> sorties; // article, batch, quantity, oldest first
        QList<std::pair<const char *, double>> lignes;
        QStringList rows;
    } cas[] = {
        {"a line from two batches, the newest exit first",
         true,
         {{"JOINT", 5, 6}, {"JOINT", 7, 4}},
         {{"JOINT", 10}},
         {"JOINT|Joint|10.000|m| | ", " |  Dont:|" + quatre + "|m|FOURN7|CF-77", " | |" + six + "|m|FOURN5|CF-55"}},
        {"a line from one batch", true, {{"JOINT", 5, 10}}, {{"JOINT", 10}}, {"JOINT|Joint|10.000|m|FOURN5|CF-55"}},
        {"an entry not found keeps empty imputations",
         true,
         {{"JOINT", 9, 6}, {"JOINT", 7, 4}},
         {{"JOINT", 10}},
         {"JOINT|Joint|10.000|m| | ", " |  Dont:|" + quatre + "|m|FOURN7|CF-77", " | |" + six + "|m||0"}},
        {"more exits than lines: the oldest get none",
         true,
         {{"JOINT", 5, 2}, {"JOINT", 9, 2}, {"JOINT", 7, 4}},
         {{"JOINT", 4}},
         {"JOINT|Joint|4.000|m|FOURN7|CF-77"}},
        {"two lines: the last line takes the newest exits",
         true,
         {{"JOINT", 5, 3}, {"VIS", 7, 2}, {"VIS", 5, 2}},
         {{"JOINT", 3}, {"VIS", 4}},
         {"JOINT|Joint|3.000|m|FOURN5|CF-55", "VIS|Vis|4.000|m| | ", " |  Dont:| 2.000|m|FOURN5V|CF-55V",
          " | | 2.000|m|FOURN7V|CF-77V"}},
        {"no batch management", false, {{"JOINT", 5, 6}, {"JOINT", 7, 4}}, {{"JOINT", 10}}, {"JOINT|Joint|10.000|m||"}},
    };
    article("JOINT", "A", {"m", {}, {}, {}, {}, {}, true});
    article("VIS", "A", {"m", {}, {}, {}, {}, {}, true});
    mouvement("E", "JOINT", 5, 100, "FOURN5", "CF-55");
    mouvement("E", "JOINT", 7, 100, "FOURN7", "CF-77");
    mouvement("E", "VIS", 5, 100, "FOURN5V", "CF-55V");
    mouvement("E", "VIS", 7, 100, "FOURN7V", "CF-77V");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        core::ctx().Stock_GestLots = c.gestion;
        appli().execute("DELETE FROM TBLI_DETAIL");
        stock().execute("DELETE FROM TMVTS WHERE TMVTS_CODMVT = 'S'");
        for (const auto &[codart, lot, qte] : c.sorties)
            mouvement("S", codart, lot, qte, "BLA000001", "CLI1");
        for (const auto &[codart, qte] : c.lignes)
            ligne(codart, codart == QLatin1String("JOINT") ? "Joint" : "Vis", qte, 1);
        const QString out = note(modeleDetail(colonnes(cols)), donnees());
        EXPECT_EQ(rangs(out), c.rows) << rangs(out).join("\n").toStdString();
    }
}

// A batch number is read as the whole number it is stored as: beyond 32,767 in a database file,
// whose column takes any; the largest a server's 16-bit column holds there.
TEST_P(EditionBL, ALargeBatchNumber)
{
    const qint64 lot = GetParam() == db::Engine::PostgreSQL ? 32767 : 70000;
    article("JOINT", "A", {"m", {}, {}, {}, {}, {}, true});
    mouvement("E", "JOINT", lot, 10, "FOURN70", "CF-70");
    mouvement("S", "JOINT", lot, 3, "BLA000001", "CLI1");
    ligne("JOINT", "Joint", 3, 1);
    const QString out = note(modeleDetail(colonnes({"CODART", "IMPUT1", "IMPUT2"})), donnees());
    EXPECT_EQ(rangs(out), QStringList{"JOINT|FOURN70|CF-70"});
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

// The page headers, first page ("_P1") and following pages.
TEST_P(EditionBL, ThePageHeaders)
{
    appli().execute("UPDATE TAFS SET TAFS_Contact = 'Durand', TAFS_NumCmde = 'CMD-9', TAFS_Cal = 'JD' WHERE "
                    "TAFS_NUMAFF = 'S0001'");
    appli().execute("INSERT INTO TCLI_CONTACT (TCLI_CONTACT_CODCLI, TCLI_CONTACT_Num, TCLI_CONTACT_NOM, "
                    "TCLI_CONTACT_Tel, TCLI_CONTACT_Fax) VALUES ('CLI2', 1, 'Durand', '06 11 22 33 44', ' ')");
    // Every address field; the second address line missing; the contact's own telephone.
    appli().execute(
        "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_ADR1, TCLI_ADR2, TCLI_Adr3, TCLI_CODP, TCLI_VILLE, TCLI_Pays, "
        "TCLI_RSFact, TCLI_ADRFACT1, TCLI_CODPFACT, TCLI_VILLEFACT, TCLI_TEL, TCLI_FAX, TCLI_USER2, TCLI_TVAINTRA) "
        "VALUES ('CLI2', 'Transports Leroy', '3 rue du Port', NULL, 'ZI Nord', '44000', 'NANTES', 'FRANCE', "
        "'Leroy Holding', 'BP 12', '44100', 'NANTES CEDEX', '02 40 00 00 00', '02 40 00 00 01', 'Flotte B', "
        "'FR123')");
    delivery::DonneesBL d = donnees();
    d.modExp = "Route";
    d.transp = "Routiers de l'Ouest";
    // The values are typed over the header's bookmarks, which they replace: the headers' lines
    // are compared.
    const QString avec = note(wt::modeleBlivrais(), d, nullptr, "CLI2");
    const QStringList lignes = textes(avec, "word/header").split('\n');
    const QStringList attendues = {
        "BON DE LIVRAISON N° BLA000001 du 14/12/2026",
        "Client CLI2 Affaire S0001 créée le  Votre commande CMD-9 du ",
        "Livré à Transports Leroy",
        // The second address line missing, the others moved up; the country last.
        "3 rue du Port", "ZI Nord", "44000   NANTES", "FRANCE", "adresse 5",
        // The job's contact has a telephone of its own, not a fax.
        "Contact Durand Tél. 06 11 22 33 44 Fax 02 40 00 00 01 Standard 02 40 00 00 00 Fax 02 40 00 00 01",
        "Facturé à Leroy Holding", "BP 12", "44100   NANTES CEDEX", "facturation 3",
        // A free field without value keeps the template's text where suffixed, empty unsuffixed.
        "Expédition Route Transporteur Routiers de l'Ouest Infos XXXX / Flotte B",
        "Commercial JD TVA intra FR123 Infos client  / Flotte B",
        // The following pages' header, filled whatever the page count.
        "BON DE LIVRAISON N° BLA000001 du 14/12/2026 - Transports Leroy - client CLI2 - affaire S0001 (suite)"};
    for (const QString &l : attendues)
        EXPECT_TRUE(lignes.contains(l)) << l.toStdString() << "\n" << lignes.join("\n").toStdString();
    // The last page's footer lost its first 20 characters; the other pages' footer keeps them.
    EXPECT_EQ(textes(avec, "word/footer").count("Document provisoire"), 1);
    EXPECT_EQ(textes(avec, "word/footer").count("VOLSKAR - conditions"), 2);

    // No address at all: the postcode line alone, as three blanks; a job contact of none of the
    // customer's contacts gives the customer's phones, empty here.
    const QStringList vide = textes(note(wt::modeleBlivrais(), d), "word/header").split('\n');
    for (const QString &l : {QString("   "), QString("adresse 2"), QString("Contact Durand Tél.  Fax  Standard  Fax ")})
        EXPECT_TRUE(vide.contains(l)) << l.toStdString() << "\n" << vide.join("\n").toStdString();

    // The template as shipped, its bookmarks empty: a value typed at one leaves it in place, so
    // the names both passes reach hold their value once.
    const QStringList livre = textes(note(wt::sansReperes(wt::modeleBlivrais()), d, nullptr, "CLI2"), "word/header")
                                  .split('\n');
    EXPECT_TRUE(livre.contains("Commercial JD TVA intra FR123 Infos client  / Flotte B")) << livre.join("\n").toStdString();
    EXPECT_TRUE(livre.contains("Expédition Route Transporteur Routiers de l'Ouest Infos  / Flotte B"))
        << livre.join("\n").toStdString();

    // A template whose header has only plain bookmarks: the second pass fills it.
    wt::DocxBuilder simple = modeleDetail(colonnes({"CODART"}));
    simple.defaultHeader = wt::p(wt::bm("NUMBL", wt::r("X")) + wt::r(" ") + wt::bm("RS", wt::r("X")));
    EXPECT_EQ(textes(note(simple, d, nullptr, "CLI2"), "word/header"), "BLA000001 Transports Leroy\n\n");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join("|").toStdString();
}

// The footer and the totals in each edition.
TEST_P(EditionBL, TheFooterAndTheTotals)
{
    article("TOLE", "A", {"u"});
    ligne("TOLE", "Tôle", 2, 61, 10);
    ligne("TOLE", "Tôle", 1, 11.5);
    appli().execute("UPDATE TAFS SET TAFS_Cal = 'JD', TAFS_DetailOpe = 'Pose sur site', TAFS_USER1 = 'Opt A', "
                    "TAFS_Notes1 = 'Note 1' WHERE TAFS_NUMAFF = 'S0001'");
    appli().execute("INSERT INTO TCAL (TCAL_CODE, TCAL_NOM) VALUES ('JD', 'Jean Dupont')");
    appli().execute("UPDATE TCLI SET TCLI_USER1 = 'Client fidèle', TCLI_Notes2 = 'Livrer le matin' WHERE "
                    "TCLI_Code = 'CLI1'");
    struct Cas {
        const char *nom;
        bool valorise;
        QString port;
        QChar virgule;
        QString numAff, cal, condition;
        QList<std::pair<const char *, QString>> signets;
    };
    const auto b = [](int n, const char *t) -> QString { return QString(n, ' ') + QString::fromLatin1(t); };
    const QString brut = b(2, "133.50"), net = b(2, "121.30");
    const Cas cas[] = {
        {"valued, a carriage typed",
         true, "12.5", '.', "S0001", "JD", "T30",
         {{"MTHTPORT", "12.5"}, {"SHTBRUT", brut}, {"SREM", b(2, "12.20")}, {"FRPORT", b(2, "12.50")},
          {"SHTNET", b(2, "133.80")}, {"SCOND", "30 jours net par virement"}, {"COMMERCIAL", "Jean Dupont"},
          {"LIBOPE", "Plateaux"}, {"DETAIL", "Pose sur site"}, {"AFFUSER1", "Opt A"}, {"AFFUSER2", "XXXX"},
          {"AFFNOTES1", "Note 1 "}, {"CLIUSER1", "Client fidèle"}, {"CLINOTES2", "Livrer le matin"},
          {"MODEXP", "Route"}, {"NBRCOL", "2"}, {"POIDS", "14.5"}, {"NOTES", "Fragile"}}},
        {"plain: the totals left as the template has them", false, "12.5", '.', "S0001", "JD", "T30",
         {{"MTHTPORT", "12.5"}, {"SHTBRUT", "XXXX"}, {"SREM", "XXXX"}, {"FRPORT", "XXXX"}, {"SHTNET", "XXXX"}}},
        {"an empty carriage", true, "", '.', "S0001", "JD", "T30",
         {{"MTHTPORT", "XXXX"}, {"FRPORT", b(2, "0.00")}, {"SHTNET", net}, {"SHTBRUT", brut}}},
        {"a carriage typed with a point on a comma workstation", true, "12.5", ',', "S0001", "JD", "T30",
         {{"MTHTPORT", "12.5"}, {"FRPORT", b(2, "12,50")}, {"SHTNET", b(2, "133,80")}}},
        {"the job gone", true, "", '.', "S9999", "JD", "T30",
         {{"COMMERCIAL", "XXXX"}, {"LIBOPE", "XXXX"}, {"AFFUSER1", "XXXX"}, {"AFFNOTES1", "XXXX"}, {"DETAIL", "Description de l'affaire"}}},
        {"a representative unknown", true, "", '.', "S0001", "ZZ", "T30", {{"COMMERCIAL", "ZZ"}}},
        {"no representative", true, "", '.', "S0001", "", "T30", {{"COMMERCIAL", ""}}},
        {"an unknown condition prints no label", true, "", '.', "S0001", "JD", "BIDON", {{"SCOND", " par virement"}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::setDecimalMarkSetting(c.virgule);
        appli().execute("UPDATE TAFS SET TAFS_Cal = ? WHERE TAFS_NUMAFF = 'S0001'",
                        {c.cal.isEmpty() ? QVariant() : QVariant(c.cal)});
        appli().execute("UPDATE TCLI SET TCLI_CondPaie = ? WHERE TCLI_Code = 'CLI1'", {c.condition});
        delivery::DonneesBL d = donnees(c.valorise);
        d.numAff = c.numAff;
        d.fraisPort = c.port;
        d.modExp = "Route";
        d.nbrColis = "2";
        d.poids = "14.5";
        d.notes = "Fragile";
        const QString out = note(wt::modeleBlivrais(), d);
        for (const auto &[nom, texte] : c.signets)
            EXPECT_EQ(signet(out, nom), texte) << nom;
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
            << forms::testing::shownMessages().join("|").toStdString();
    }
}

// An older stock database gains the articles' document fields at the structure upgrade, its rows
// kept.
TEST_P(EditionBL, OlderArticlesGainTheirDocumentFields)
{
    article("ANC-1", "A", {"u"});
    const QStringList champs = {"TARTI_USER1", "TARTI_USER2", "TARTI_USER3", "TARTI_USER4", "TARTI_REMPL",
                                "TARTI_DESCR"};
    for (const QString &c : champs)
        stock().execute("ALTER TABLE TARTI DROP COLUMN " + c);
    stock().tableDefs().refresh();
    QStringList manque;
    for (const schema::Addition &a : schema::missingFrom(stock(), schema::Base::Stock)) {
        EXPECT_EQ(a.kind, schema::Addition::Kind::Column);
        manque << a.name.toUpper();
    }
    EXPECT_EQ(manque, champs);
    schema::createMissingTables(stock(), schema::Base::Stock);
    EXPECT_TRUE(schema::missingFrom(stock(), schema::Base::Stock).isEmpty());
    EXPECT_EQ(stock().scalar("SELECT TARTI_UNST_LIB FROM TARTI WHERE TARTI_CODART = 'ANC-1'").toString(), "u");
    EXPECT_TRUE(stock().scalar("SELECT TARTI_DESCR FROM TARTI WHERE TARTI_CODART = 'ANC-1'").isNull());
    stock().execute("UPDATE TARTI SET TARTI_USER4 = 2.5, TARTI_DESCR = ? WHERE TARTI_CODART = 'ANC-1'",
                    {QString(300, QLatin1Char('d'))});
    EXPECT_EQ(stock().scalar("SELECT TARTI_DESCR FROM TARTI").toString().size(), 300);
}

INSTANTIATE_TEST_SUITE_P(Engines, EditionBL, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
