// The custom job's delivery note composed without its window on the project's BLIVRSM template,
// on both engines, read back from the .docx XML: the body bookmarks, the work table with its group
// rows, quantities and prices, the units table, the totals and the page headers.
#include "docxbuilder.h"
#include "testsupport.h"
#include "wordtemplates.h"
#include "wordtestutil.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fblismedition.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QDate>
#include <gtest/gtest.h>

namespace wt = wordtest;

namespace {

// The rows of the body's table whose heading row holds `entete`, each as its cells' texts joined
// by "|", blanks around each cell trimmed; the heading row left out.
// The rows of the body's table number `numero` (0 the work table, 1 the units table), below
// its caption row when it has one.
QStringList rangs(const QString &docx, int numero, bool legende)
{
    wt::Xml xml(docx, QStringLiteral("word/document.xml"));
    const pugi::xpath_node_set tables = xml.root().select_nodes("//w:tbl");
    if (numero >= int(tables.size()))
        return {QStringLiteral("<no table>")};
    QStringList rows;
    for (const pugi::xpath_node &r : tables[size_t(numero)].node().select_nodes("w:tr")) {
        QStringList cells;
        for (const pugi::xpath_node &c : r.node().select_nodes("w:tc"))
            cells << wt::Xml::textOf(c.node()).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return legende ? rows.mid(1) : rows;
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

// The texts of the page headers, joined.
QString entetes(const QString &docx)
{
    QString t;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith(QLatin1String("word/header")))
            t += wt::Xml(docx, part).text() + QLatin1Char('\n');
    return t;
}

class EditionBLS : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        desktop::RunLog::setFolder(dir.path());
        auto c = std::make_unique<core::Context>();
        if (GetParam() == db::Engine::PostgreSQL) {
            schema = testsupport::uniqueSchemaName(QStringLiteral("blse"));
            c->Db_Appli = db::Database::create(testsupport::pgFolder(), schema);
        } else {
            c->Db_Appli = db::Database::create(dir.path(), QStringLiteral("APPLI.db"));
        }
        schema::createMissingTables(*c->Db_Appli, schema::Base::Appli);
        c->Db_Loc = db::Database::create(dir.path(), QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*c->Db_Loc, schema::Base::Loc);
        c->Stock_NBRDEC = 3;
        c->ParamG_LIBDEV1 = QStringLiteral("EUR");
        core::setContext(std::move(c));
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        appli().execute(
            "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_ADR1, TCLI_ADR2, TCLI_Adr3, TCLI_CODP, "
            "TCLI_VILLE, TCLI_Pays, TCLI_TEL, TCLI_RSFact) VALUES ('CLI1', 'Ateliers du Port', "
            "'1 rue Haute', '  ', 'Bât. C', '29200', 'Brest', 'FR', '02 98 00 00 00', 'Port SA')");
        appli().execute("INSERT INTO TTYP (TTYP_CODE, TTYP_LIBELLE) VALUES ('CAR', 'Carrosserie')");
        appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CODCLI, TAFF_Qte, TAFF_natveh, TAFF_immatr, "
                        "TAFF_ComplIdent, "
                        "TAFF_DetailOpe, TAFF_DetailOpeComm, TAFF_TYPTRAV, TAFF_STYPTRAV, TAFF_Cal, TAFF_CM, "
                        "TAFF_notes1, "
                        "TAFF_DatDepot, TAFF_DatSortieEff, TAFF_DatCrea, TAFF_CONTACT, TAFF_NUMDEV) VALUES "
                        "('Z0001', 'CLI1', 1, "
                        "'Fourgon', 'AB-123-CD', '', 'Réfection', 'Réfection (commercial)', 'CAR', "
                        "'Tôlerie', 'JD', 'C1', "
                        "'Matin', ?, ?, ?, 'M. Durand', 'D0042')",
                        {QDate(2026, 3, 2), QDate(2026, 5, 20), QDate(2026, 3, 1)});
        appli().execute(
            "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, "
            "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise) VALUES ('PF-Z0001', 1, 'MO*TOL', 45, 0), "
            "('PF-Z0001', 2, 'VIS', 2.5, 10)");
    }
    void TearDown() override
    {
        cli.reset();
        core::setContext(nullptr);
        if (!schema.isEmpty())
            testsupport::dropSchema(schema);
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        desktop::RunLog::setFolder(QString());
    }
    db::Database &appli() { return *core::ctx().Db_Appli; }
    void travail(const char *ordre, const char *code, const char *lib, double qte)
    {
        core::ctx().Db_Loc->execute(
            "INSERT INTO TMP_FTRAV (Ordre, Code, Lib, Qte) VALUES (?, ?, ?, ?)",
            {QString::fromLatin1(ordre), QString::fromLatin1(code), QString::fromUtf8(lib), qte});
    }
    delivery::DonneesBLS donnees(bool valorise = true)
    {
        delivery::DonneesBLS d;
        d.numAff = QStringLiteral("Z0001");
        d.datBL = QStringLiteral("20/05/2026");
        d.valorise = valorise;
        d.mtHT = QStringLiteral("110");
        d.mtTVA = QStringLiteral("22");
        return d;
    }
    // The note composed on the template with its placeholders ("XXXX" where nothing was typed):
    // its path.
    QString composer(const delivery::DonneesBLS &d, const QString &codCli = QStringLiteral("CLI1"))
    {
        wt::modeleBlivrsm().write(dir.file(QStringLiteral("BLIVRSM.dotx")));
        office::WordObject w;
        EXPECT_TRUE(office::appel_word(w, dir.file(QStringLiteral("BLIVRSM"))));
        cli = appli().openTable("TCLI", db::OpenMode::ReadOnly);
        cli->setIndex("PrimaryKey");
        const bool connu = cli->seek("=", {codCli});
        delivery::Composer_BLS(w, d, *cli, connu);
        const QString out = dir.file(QStringLiteral("bls%1.docx").arg(++n));
        EXPECT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(w, out));
        return out;
    }

    testsupport::TempDir dir;
    QString schema;
    std::unique_ptr<db::Recordset> cli;
    int n = 0;
};

// The work table: labour then parts under their group rows, the quantities by kind and stock
// decimals, the prices of the pre-invoice's articles when valued; nothing with both options off.
TEST_P(EditionBLS, TheWorkTable)
{
    travail("1", "VIS", "Vis M6", 4);
    travail("1", "JOINT", "Joint", 1.5);
    travail("0", "TOL", "Tôlerie", 2);
    const struct {
        const char *cas;
        bool valorise, gamme;
        int decimales;
        QStringList rows;
    } cas[] = {
        {"valued",
         true,
         true,
         3,
         {"Main d'oeuvre||||||", "TOL|Tôlerie|2.00||||", "Pièces||||||",
          "VIS|Vis M6|4.000|2.50|10.00|2.25|9.00", "JOINT|Joint|1.500||||", "||||||"}},
        {"not valued, no decimals",
         false,
         true,
         0,
         {"Main d'oeuvre||||||", "TOL|Tôlerie|2.00||||", "Pièces||||||", "VIS|Vis M6|4||||",
          "JOINT|Joint|2||||", "||||||"}},
        {"both options off", true, false, 3, {"||||||"}},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.cas);
        core::ctx().Stock_NBRDEC = qint16(k.decimales);
        delivery::DonneesBLS d = donnees(k.valorise);
        d.gamme = d.nomenc = k.gamme;
        const QString docx = composer(d);
        EXPECT_EQ(rangs(docx, 0, true), k.rows);
        // The units table of a single-unit note stays as the template has it.
        EXPECT_EQ(rangs(docx, 1, false), QStringList{"|||"});
    }
    // The code's three blanks and the untrimmed price.
    core::ctx().Stock_NBRDEC = 3;
    const QString docx = composer(donnees());
    const QByteArray corps = wt::readPart(docx, "word/document.xml");
    EXPECT_TRUE(corps.contains(">VIS   </w:t>"));
    EXPECT_TRUE(corps.contains("> 2.50</w:t>"));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

// The body's bookmarks: a Null field leaves its bookmark, an empty one fills it with nothing; the
// labels of the codes; the notes with their blank.
TEST_P(EditionBLS, TheBodyBookmarks)
{
    delivery::DonneesBLS d = donnees(false);
    d.detailComm = true;
    const QString docx = composer(d);
    const struct {
        const char *signet, *texte;
    } cas[] = {
        {"TYPVEH", "Fourgon"},
        {"IMMAT", "AB-123-CD"},
        {"COMPLIDENT", ""},
        {"DATDEPOT", "02/03/2026"},
        {"DATDEPOTPREV", "XXXX"},
        {"DETAIL", "Réfection (commercial)"},
        {"DATLIVR", "20/05/2026"},
        {"TYPTRAV", "Carrosserie"},
        {"STYPTRAV", "Tôlerie"},
        {"COMMERCIAL", "JD"},
        {"CM", "C1"},
        {"AFFNOTES1", "Matin "},
        {"AFFNOTES2", "XXXX"},
    };
    for (const auto &k : cas)
        EXPECT_EQ(signet(docx, k.signet), QString::fromUtf8(k.texte)) << k.signet;
}

// The units table of a multi-unit note: its bold heading row, then each unit delivered.
TEST_P(EditionBLS, TheUnitsTable)
{
    delivery::DonneesBLS d = donnees(false);
    d.multiUnites = true;
    d.suffixe = QStringLiteral("/01");
    d.unites = {{"Immatr.", "Compl. Ident", "Date dépot", "Date sortie"},
                {"EF-1", "Châssis 1", "02/03/2026", "20/05/2026"},
                {"EF-3", "", "", "20/05/2026"}};
    const QString docx = composer(d);
    EXPECT_EQ(rangs(docx, 1, false),
              (QStringList{"Immatr.|Compl. Ident|Date dépot|Date sortie",
                           "EF-1|Châssis 1|02/03/2026|20/05/2026", "EF-3|||20/05/2026", "|||"}));
    wt::Xml xml(docx, "word/document.xml");
    EXPECT_GT(xml.count("//w:r[w:t='Immatr.']/w:rPr/w:b[not(@w:val='0')]"), 0);
    EXPECT_EQ(xml.count("//w:r[w:t='EF-1']/w:rPr/w:b[not(@w:val='0')]"), 0);
    EXPECT_GT(xml.count("//w:r[w:t='EF-1']/w:rPr/w:rFonts[@w:ascii='Times New Roman']"), 0);
    // A multi-unit note's body leaves the single-unit bookmarks and its work table alone.
    EXPECT_EQ(signet(docx, "IMMAT"), "XXXX");
    EXPECT_TRUE(entetes(docx).contains("BLZ0001/01"));
}

// The totals as absolute values, the currency after the total.
TEST_P(EditionBLS, TheTotalsOfANegativeValuation)
{
    delivery::DonneesBLS d = donnees();
    d.gamme = d.nomenc = false;
    d.mtHT = QStringLiteral("-100");
    d.mtTVA = QStringLiteral("-20.5");
    const QString docx = composer(d);
    EXPECT_EQ(signet(docx, "SHTNET").trimmed(), "100.00");
    EXPECT_EQ(signet(docx, "SMTTVA").trimmed(), "20.50");
    EXPECT_EQ(signet(docx, "STTC").trimmed(), "120.50 EUR");
}

// The headers: the address without its blank line, both passes, the footer's first 20 characters
// gone; a customer missing from TCLI leaves the customer's bookmarks as they are.
TEST_P(EditionBLS, TheHeadersAndFooter)
{
    const QString docx = composer(donnees(false));
    // Typed over, the header's bookmarks are gone: their texts are read in the headers' order.
    const QString haut = entetes(docx);
    for (const char *attendu :
         {"BON DE LIVRAISON N° BLZ0001 du 20/05/2026", "Affaire Z0001 créée le 01/03/2026 Devis D0042",
          "Livré à Ateliers du Port\n1 rue Haute\nBât. C\n29200   Brest\nFR\nadresse 5",
          "Contact M. Durand Tél. 02 98 00 00 00", "Facturé à Port SA",
          "BLZ0001 du 20/05/2026 - Ateliers du Port", "Commercial JD Travaux Tôlerie"})
        EXPECT_TRUE(haut.contains(QString::fromUtf8(attendu))) << attendu << "\n" << haut.toStdString();
    // The last footer loses its first 20 characters ("Document provisoire ").
    QStringList pieds;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith("word/footer"))
            pieds << wt::Xml(docx, part).text().trimmed();
    EXPECT_TRUE(pieds.contains("VOLSKAR - conditions générales au verso")) << pieds.join('|').toStdString();

    appli().execute("UPDATE TAFF SET TAFF_CODCLI = 'PARTI' WHERE TAFF_Numaff = 'Z0001'");
    const QString sans = composer(donnees(false), QStringLiteral("PARTI"));
    EXPECT_TRUE(entetes(sans).contains("Livré à RAISON SOCIALE\nadresse 1\nadresse 2"))
        << entetes(sans).toStdString();
    EXPECT_TRUE(entetes(sans).contains("Affaire Z0001"));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, EditionBLS, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::PostgreSQL ? "PostgreSQL"
                                                                                     : "SQLite");
                         });

} // namespace
