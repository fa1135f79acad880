// The custom job's order acknowledgement composed without its window, on both engines: the single
// unit or the unit table, the amounts and the second currency, the insurance split, the quote's
// text, the terms of absent codes and the page headers, each read back from the saved XML.
#include "accusedoc.h"
#include "wordtemplates.h"
#include "wordtestutil.h"

#include "delivery/accuse.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <QDate>
#include <QDir>

namespace wt = wordtest;
using namespace accusetest;

namespace {

class Accuse : public Documents
{
protected:
    void SetUp() override
    {
        Documents::SetUp();
        if (IsSkipped())
            return;
        appli().execute(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Contact, TAFF_LibOpe, TAFF_QTE, "
            "TAFF_DatCrea, TAFF_DatLivrSouh) VALUES ('A0101', 'CLI1', 'M. Martin', 'Plateau', 1, ?, ?)",
            {QDate(2026, 3, 4), QDate(2026, 6, 30)});
    }
    void maj(const QString &set, const QVariantList &params = {})
    {
        appli().execute("UPDATE TAFF SET " + set + " WHERE TAFF_Numaff = 'A0101'", params);
    }
    // The acknowledgement of A0101 composed on `modele` (the one the program ships with its
    // placeholders, by default).
    QString accuse(const delivery::OptionsAccuse &o = {}, const wt::DocxBuilder &modele = wt::modeleAcrgen())
    {
        auto aff = appli().openRecordset("SELECT * FROM TAFF WHERE TAFF_Numaff = 'A0101'", {},
                                         db::OpenMode::ReadOnly);
        db::Recordset &c = client();
        return composer(modele, [&](office::WordObject &w) { delivery::Composer_Accuse(w, *aff, c, o); });
    }
    void unite(int seq, const QString &ident, const QVariant &depot, const QVariant &livr)
    {
        appli().execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                        "TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, TAFF_DETAIL_DatLivrPrev) "
                        "VALUES ('A0101', ?, ?, ?, ?, ?)",
                        {seq, ident, QString("VIN-" + ident), depot, livr});
    }
};

const QString kUnites = QStringLiteral("Livraison prévue le");

TEST(TexteListe, TheJobLineOfTheList)
{
    EXPECT_EQ(delivery::Texte_Liste_Accuse("A0101", "CLI1", QDate(2026, 3, 4), "  Plateau  "),
              QString("A0101:  CLI1          (04/03/2026) - Plateau"));
    EXPECT_EQ(delivery::Texte_Liste_Accuse("A0101", "CLIENT-TRES-LONG", QDate(), "x"),
              QString("A0101:  CLIENT-TRES-  () - x"));
    EXPECT_EQ(delivery::Nom_Document_Accuse("A0101"), QString("A0101.ARA"));
}

// A single unit is named in the body; any other quantity lists the units, in their order, in
// 10-point Times New Roman, a Null date left empty, one empty row after the last.
TEST_P(Accuse, TheUnitsOfTheJob)
{
    maj("TAFF_Immatr = 'AB-123-CD', TAFF_ComplIdent = 'VF1234'");
    unite(2, "U2", QDate(2026, 4, 2), QVariant());
    unite(1, "U1", QDate(2026, 4, 1), QDate(2026, 5, 1));
    unite(3, "U3", QVariant(), QDate(2026, 5, 3));
    {
        SCOPED_TRACE("a single unit");
        const QString out = accuse();
        EXPECT_EQ(signet(out, "IMMAT"), QString("AB-123-CD"));
        EXPECT_EQ(signet(out, "COMPLIDENT"), QString("VF1234"));
        EXPECT_EQ(signet(out, "QTEAFF"), QString("XXXX"));
        EXPECT_EQ(rangs(out, kUnites), QStringList{".|.|.|."});
    }
    for (const int qte : {3, 0}) {
        SCOPED_TRACE(qte);
        maj("TAFF_QTE = ?", {qte});
        const QString out = accuse();
        EXPECT_EQ(signet(out, "IMMAT"), QString("XXXX"));
        EXPECT_EQ(signet(out, "QTEAFF"), QString::number(qte));
        EXPECT_EQ(rangs(out, kUnites), (QStringList{"U1|VIN-U1|01/04/2026|01/05/2026",
                                                    "U2|VIN-U2|02/04/2026|", "U3|VIN-U3||03/05/2026", "|||"}))
            << rangs(out, kUnites).join("\n").toStdString();
        wt::Xml xml(out, "word/document.xml");
        const pugi::xml_node u1 = xml.node("//w:r[w:t='U1']");
        ASSERT_TRUE(u1);
        EXPECT_STREQ(u1.child("w:rPr").child("w:sz").attribute("w:val").value(), "20");
        EXPECT_STREQ(u1.child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "Times New Roman");
    }
    {
        SCOPED_TRACE("a template without unit table");
        const QString out = accuse({}, wt::modeleAcrgenSimple());
        EXPECT_EQ(signet(out, "QTEAFF"), QString("<none>"));
        EXPECT_EQ(rangs(out, kUnites), QStringList{"<no table>"});
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

// The amounts: none written for an amount Null or 0, the terms always; the VAT not rounded
// before the total; the second currency only with its coefficient.
TEST_P(Accuse, TheAmountsAndTheSecondCurrency)
{
    const struct {
        const char *nom;
        QVariant montant;
        double coeff;
        const char *brut, *tva, *ttc, *devise, *client;
    } cas[] = {
        {"no amount", QVariant(), 6.55957, "XXXX", "XXXX", "XXXX", "XXXX", "0.00"},
        {"an amount of 0", 0.0, 6.55957, "XXXX", "XXXX", "XXXX", "XXXX", "0.00"},
        {"a second currency", 0.13, 6.55957, "  0.13", "  0.03", "  0.16 EUR", "  1.02 FRF", "0.16"},
        {"none", 1000.0, 0, " 1 000.00", "  200.00", " 1 200.00 EUR", "XXXX", "1 200.00"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        core::ctx().ParamG_COEFFDEV = c.coeff;
        core::ctx().Tab_TTVA_Taux[1] = c.coeff ? 19.6f : 20.0f;
        maj("TAFF_MONTANT = ?", {c.montant});
        const QString out = accuse();
        EXPECT_EQ(signet(out, "SHTBRUT"), QString(c.brut));
        EXPECT_EQ(signet(out, "SHTNET"), signet(out, "SHTBRUT"));
        EXPECT_EQ(signet(out, "SMTTVA"), QString(c.tva));
        EXPECT_EQ(signet(out, "STTC"), QString(c.ttc));
        EXPECT_EQ(signet(out, "DEVISE"), QString(c.devise));
        EXPECT_EQ(signet(out, "SREM"), QString("XXXX"));
        EXPECT_EQ(signet(out, "SCOND"), QString("30 jours net par virement"));
        EXPECT_EQ(signet(out, "ASSURDUCLI"), QString(c.client));
    }
}

// The insurer's and the customer's shares.
TEST_P(Accuse, TheInsuranceSplit)
{
    const struct {
        const char *nom;
        double montant, vetuste, franchise;
        bool pec, tvaClient;
        const char *vet, *fr, *tvacli, *duass, *ducli;
    } cas[] = {
        {"the VAT charged to the customer", 1000, 10, 150, true, true, "100.00", "150.00", "200.00", "750.00",
         "450.00"},
        {"wear and excess capped at the net amount", 100, 50, 150, true, false, "50.00", "150.00", "XXXX",
         "20.00", "100.00"},
        {"no wear nor excess", 100, 0, 0, true, false, "XXXX", "XXXX", "XXXX", "120.00", "0.00"},
        {"not taken in charge", 1000, 10, 150, false, true, "XXXX", "XXXX", "XXXX", "XXXX", "1 200.00"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        maj("TAFF_MONTANT = ?, TAFF_Assur_Vetuste = ?, TAFF_Assur_Franchise = ?, TAFF_Assur_PEC = ?, "
            "TAFF_Assur_TVACLI = ?",
            {c.montant, c.vetuste, c.franchise, c.pec, c.tvaClient});
        const QString out = accuse();
        EXPECT_EQ(signet(out, "ASSURVET"), QString(c.vet));
        EXPECT_EQ(signet(out, "ASSURFR"), QString(c.fr));
        EXPECT_EQ(signet(out, "ASSURTVACLI"), QString(c.tvacli));
        EXPECT_EQ(signet(out, "ASSURDUASS"), QString(c.duass));
        EXPECT_EQ(signet(out, "ASSURDUCLI"), QString(c.ducli));
    }
}

// A quote document of the quotes module: the text between its start and end marks.
void ecrireDevis(const QString &path)
{
    wt::DocxBuilder b;
    b.body = wt::p(wt::r("DEVIS N° ") + wt::bm("NUMDEV", wt::r("DEV00012345"))) +
             wt::p(wt::bm("DEBTEXTE", wt::r("Nous vous proposons :"))) +
             wt::p(wt::r("Carrosserie ") + wt::r("isotherme", "<w:b/>") + wt::r(" sur châssis 19 t")) +
             wt::p(wt::bm("FINTEXTE", wt::r("Conditions générales"))) + wt::p(wt::r("Signature"));
    b.write(path);
}

// The description: the quote's text when asked and found (whatever the commercial option), else
// the template's text; the job's own or commercial detail when the quote is not asked.
TEST_P(Accuse, TheDescription)
{
    const QString devis = dir.path() + "/devis/";
    QDir().mkpath(devis);
    ecrireDevis(devis + "00012345.DEV");
    maj("TAFF_DetailOpe = 'Détail technique', TAFF_DetailOpeComm = 'Détail commercial'");
    const struct {
        const char *nom;
        bool txtDev, comm, module;
        const char *numDevis, *detail;
    } cas[] = {
        {"the job's detail", false, false, true, "DEV00012345", "Détail technique"},
        {"the commercial detail", false, true, true, "DEV00012345", "Détail commercial"},
        {"the quote's text", true, true, true, "DEV00012345", "Carrosserie isotherme sur châssis 19 t"},
        {"a short quote number", true, false, true, "0012345", "Description des travaux"},
        {"the quotes module absent", true, false, false, "DEV00012345", "Description des travaux"},
        {"the quote's document missing", true, false, true, "DEV00099999", "Description des travaux"},
        {"a number leaving the folder", true, false, true, "../00012345", "Description des travaux"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        core::ctx().Rep_Devis = c.module ? devis : QString();
        maj("TAFF_NUMDEV = ?", {c.numDevis});
        delivery::OptionsAccuse o;
        o.texteDevis = c.txtDev;
        o.detailComm = c.comm;
        const QString out = accuse(o);
        const QString corps = wt::Xml(out, "word/document.xml").text();
        EXPECT_TRUE(corps.contains(QString::fromUtf8(c.detail))) << corps.toStdString();
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
}

// The body's job fields, the notes with their blank, and the terms of codes absent from their
// lists: no label, and a rate of 0 for a default VAT code the list lacks.
TEST_P(Accuse, TheBodyAndAbsentCodes)
{
    appli().execute("INSERT INTO TTYP (TTYP_CODE, TTYP_LIBELLE) VALUES ('CAR', 'Carrosserie')");
    appli().execute("INSERT INTO TCAL (TCAL_CODE, TCAL_NOM) VALUES ('JD', 'Jean Dupont')");
    maj("TAFF_TYPTRAV = 'CAR', TAFF_Cal = 'JD', TAFF_STYPTRAV = 'Plateau', TAFF_CM = 'CM-7', TAFF_Notes1 = "
        "'Urgent', "
        "TAFF_DatLivrPrev = ?, TAFF_DatDepot = ?, TAFF_NatVeh = 'Porteur 19 t', TAFF_MONTANT = 100",
        {QDate(2026, 7, 1), QDate(2026, 5, 2)});
    QString out = accuse();
    const std::pair<const char *, const char *> attendus[] = {
        {"TYPTRAV", "Carrosserie"}, {"COMMERCIAL", "Jean Dupont"},
        {"STYPTRAV", "Plateau"},    {"CM", "CM-7"},
        {"AFFNOTES1", "Urgent "},   {"AFFNOTES2", "XXXX"},
        {"DATLIVR", "01/07/2026"},  {"DATDEPOT", "02/05/2026"},
        {"DATCHASS", "02/05/2026"}, {"DATDEPOTPREV", "XXXX"},
        {"TYPVEH", "Porteur 19 t"}, {"LIBOPE", "Plateau"},
        {"NUMDEV", "XXXX"},         {"STXTVA", "20.00%"}};
    for (const auto &[nom, texte] : attendus)
        EXPECT_EQ(signet(out, nom), QString::fromUtf8(texte)) << nom;

    // Codes the lists lack, and labels the tables lack.
    maj("TAFF_TYPTRAV = 'ZZ', TAFF_Cal = 'XY'");
    appli().execute("UPDATE TCLI SET TCLI_CondPaie = 'ABS', TCLI_ModPaie = 'NON' WHERE TCLI_Code = 'CLI1'");
    core::ctx().ParamG_CODTVA = QStringLiteral("9");
    out = accuse();
    EXPECT_EQ(signet(out, "SCOND"), QString(" par "));
    EXPECT_EQ(signet(out, "STXTVA"), QString("0.00%"));
    EXPECT_EQ(signet(out, "SMTTVA"), QString("  0.00"));
    EXPECT_EQ(signet(out, "TYPTRAV"), QString("ZZ"));
    EXPECT_EQ(signet(out, "COMMERCIAL"), QString("XY"));
}

// Both page headers: the address block, the job, its dates (the creation date dd/mm/yyyy, the
// desired delivery date as the workstation writes dates); the last footer's first 20 characters
// gone.
TEST_P(Accuse, ThePageHeaders)
{
    maj("TAFF_NumCmde = 'CDE-77', TAFF_Cal = ' JD ', TAFF_STYPTRAV = ' Plateau '");
    const QString out = accuse();
    const QString entetes = textes(out, "word/header");
    for (const QString &ligne :
         {QString("ACCUSÉ DE RÉCEPTION DE COMMANDE - affaire A0101 - client CLI1 (suite)"),
          QString(
              "ACCUSÉ DE RÉCEPTION DE COMMANDE - affaire A0101\nMartin SA\n4 rue du Port\n44000   Nantes\n"),
          QString("À l'attention de M. Martin Tél.  Standard XXXX"),
          QString("Client CLI1 - affaire A0101 créée le 04/03/2026"),
          QString("Votre commande CDE-77 - livraison souhaitée le " + forms::dateText(QDate(2026, 6, 30))),
          QString("Commercial JD - travaux Plateau - TVA intracommunautaire FR12345678901"),
          QString("Infos Grand compte XXXX")})
        EXPECT_TRUE(entetes.contains(ligne)) << ligne.toStdString() << "\n" << entetes.toStdString();
    const QString pied = textes(out, "word/footer");
    EXPECT_EQ(pied.count("Accusé de réception VOLSKAR"), 1) << pied.toStdString();
    EXPECT_TRUE(pied.contains("\nVOLSKAR Carrosserie industrielle") ||
                pied.startsWith("VOLSKAR Carrosserie"));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Accuse, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &i) {
                             return i.param == db::Engine::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

} // namespace
