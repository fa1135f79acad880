// The standard job's order acknowledgement composed without its window, on both engines: the
// lines printed (undelivered ones or all), their cells, the description rows, the totals with the
// unrounded VAT and the second currency, the terms, Null fields and a template without line row.
#include "accusedoc.h"
#include "wordtemplates.h"
#include "wordtestutil.h"

#include "delivery/accusestd.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <QDate>

namespace wt = wordtest;
using namespace accusetest;

namespace {

const QString kRefus =
    QStringLiteral("Votre modèle de facture est incomplet.\rIl ne décrit pas les lignes détail");

// A template whose body holds the job's bookmarks, the description switch when asked, a line
// table (`titres` heading rows, then a row of the bookmarks named, "." their placeholder), and the
// totals.
wt::DocxBuilder modele(const QStringList &noms, bool descr = false, const QStringList &titres = {"Colonne"})
{
    QStringList rows;
    for (const QString &t : titres) {
        QStringList cells;
        for (qsizetype i = 0; i < noms.size(); ++i)
            cells << wt::tc(wt::r(t));
        rows << wt::tr(cells);
    }
    QStringList cells;
    for (const QString &n : noms)
        cells << wt::tc(wt::p(n.isEmpty() ? QString() : wt::bm(n, wt::r("."))));
    rows << wt::tr(cells);
    const auto champ = [](const char *n) { return wt::bm(QString::fromLatin1(n), wt::r("XXXX")); };
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    b.body = wt::p(champ("LIBOPE") + wt::r("/") + champ("COMMERCIAL") + wt::r("/") + champ("NUMDEV") +
                   wt::r("/") + champ("DATLIVR")) +
             (descr ? wt::p(wt::bm("DESCR")) : QString()) + wt::tbl(rows, int(noms.size())) +
             wt::p(champ("SHTBRUT") + wt::r("/") + champ("SREM") + wt::r("/") + champ("SHTNET") + wt::r("/") +
                   champ("STXTVA") + wt::r("/") + champ("SMTTVA") + wt::r("/") + champ("STTC") + wt::r("/") +
                   champ("DEVISE") + wt::r("/") + champ("SCOND"));
    return b;
}

const QStringList kToutes = {"CODART", "LIBART", "QTE",   "UNITE",      "PUBRUT",  "PCREM",  "PUNET",
                             "MTNET",  "MTBRUT", "MTREM", "DATLIVRDET", "NUMCMDE", "QTELIVR"};

class AccuseStd : public Documents
{
protected:
    void SetUp() override
    {
        Documents::SetUp();
        if (IsSkipped())
            return;
        appli().execute(
            "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_CondPaie, TAFS_DatCrea) "
            "VALUES ('S0001', 'CLI1', 'Plateaux', 'CPT', ?)",
            {QDate(2026, 2, 3)});
    }
    void ligne(const QVariant &codArt, const QString &lib, double qte, const QVariant &livr, double punit,
               double remise = 0, const QVariant &datLivr = {})
    {
        appli().execute(
            "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
            "TAFS_DETAIL_QTE, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, "
            "TAFS_DETAIL_Unite, TAFS_DETAIL_DATLIVR, TAFS_DETAIL_NUMCMDE) "
            "VALUES ('S0001', ?, ?, ?, ?, ?, ?, 'u', ?, 'C-1')",
            {codArt, lib, qte, livr, punit, remise, datLivr});
    }
    QString accuse(const wt::DocxBuilder &m, bool livrees = false, bool *ok = nullptr,
                   delivery::TotauxAccuseStd *t = nullptr)
    {
        auto aff = appli().openRecordset("SELECT * FROM TAFS WHERE TAFS_NUMAFF = 'S0001'", {},
                                         db::OpenMode::ReadOnly);
        db::Recordset &c = client();
        const QList<delivery::LigneAccuseStd> lignes =
            delivery::Lire_Lignes_AccuseStd(appli(), "S0001", livrees);
        return composer(m, [&](office::WordObject &w) {
            const bool fait = delivery::Composer_AccuseStd(w, *aff, c, lignes, nullptr, t);
            if (ok)
                *ok = fait;
        });
    }
};

// The lines printed, at their full ordered quantity: those still to deliver (a line never
// delivered among them), or all with the option; none leaves the template's row and zero totals.
TEST_P(AccuseStd, TheLinesPrinted)
{
    const wt::DocxBuilder m = modele({"CODART", "QTE", "QTELIVR", "MTNET"});
    {
        SCOPED_TRACE("every line delivered");
        ligne("TOLE", "Tôle", 2, 2.0, 10);
        const QString out = accuse(m);
        EXPECT_EQ(rangs(out, "Colonne"), QStringList{".|.|.|."});
        EXPECT_EQ(signet(out, "SHTBRUT"), QString("  0.00"));
        EXPECT_EQ(signet(out, "SHTNET"), QString("  0.00"));
        EXPECT_EQ(signet(out, "SREM"), QString("XXXX"));
        EXPECT_EQ(rangs(accuse(m, true), "Colonne"), QStringList{"TOLE|2.00|2.00|20.00"});
    }
    ligne("VIS", "Vis", 3, QVariant(), 1.5);
    ligne("RIVET", "Rivet", 5, 1.0, 2);
    EXPECT_EQ(rangs(accuse(m), "Colonne"), (QStringList{"VIS|3.00|0.00|4.50", "RIVET|5.00|1.00|10.00"}));
    delivery::TotauxAccuseStd t;
    const QString out = accuse(m, true, nullptr, &t);
    EXPECT_EQ(rangs(out, "Colonne"),
              (QStringList{"TOLE|2.00|2.00|20.00", "VIS|3.00|0.00|4.50", "RIVET|5.00|1.00|10.00"}));
    EXPECT_DOUBLE_EQ(t.net, 34.5);
    EXPECT_EQ(signet(out, "SHTNET"), QString("  34.50"));
}

// Every cell of a line; a discount of 0 leaves its amount empty; quantities in the stock's
// decimals.
TEST_P(AccuseStd, TheCellsOfALine)
{
    ligne("TOLE", "Tôle 2 mm", 2, QVariant(), 61, 10, QDate(2026, 5, 6));
    ligne("VIS", "Vis M8", 10, 4.0, 0.15);
    const QString out = accuse(modele(kToutes));
    EXPECT_EQ(rangs(out, "Colonne"),
              (QStringList{"TOLE|Tôle 2 mm|2.00|u|61.00|10.00|54.90|109.80|122.00|12.20|06/05/2026|C-1|0.00",
                           "VIS|Vis M8|10.00|u|0.15|0.00|0.15|1.50|1.50|||C-1|4.00"}))
        << rangs(out, "Colonne").join("\n").toStdString();
    EXPECT_EQ(signet(out, "SREM"), QString("  12.20"));
    for (const auto &[n, qte] : {std::pair{0, "10"}, std::pair{3, "10.000"}}) {
        core::ctx().Stock_NBRDEC = n;
        EXPECT_EQ(rangs(accuse(modele({"CODART", "QTE"})), "Colonne").value(1), QString("VIS|") + qte) << n;
    }
}

// The VAT is not rounded before the total and its second currency.
TEST_P(AccuseStd, TheTotalsAndTheSecondCurrency)
{
    ligne("VIS", "Vis", 1, QVariant(), 0.13);
    core::ctx().Tab_TTVA_Taux[1] = 19.6f;
    const struct {
        double coeff;
        const char *devise;
    } cas[] = {{6.55957, "  1.02 FRF"}, {0, "XXXX"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.coeff);
        core::ctx().ParamG_COEFFDEV = c.coeff;
        const QString out = accuse(modele({"CODART"}));
        EXPECT_EQ(signet(out, "STXTVA"), QString("19.60%"));
        EXPECT_EQ(signet(out, "SMTTVA"), QString("0.03"));
        EXPECT_EQ(signet(out, "STTC"), QString("0.16 EUR"));
        const QString corps = wt::Xml(out, "word/document.xml").text();
        EXPECT_TRUE(corps.contains(QString("/") + c.devise + "/")) << corps.toStdString();
        EXPECT_TRUE(corps.contains("/Comptant par virement")) << corps.toStdString();
    }
}

// The articles' descriptions on rows of their own when the template asks for them: the mark
// blanked, the description under the label; a title row above the line row is left alone.
TEST_P(AccuseStd, TheDescriptionRows)
{
    stock().execute("INSERT INTO TARTI (TARTI_CODART, TARTI_DESCR) VALUES ('TOLE', '  Tôle galvanisée  '), "
                    "('VIS', NULL)");
    ligne("TOLE", "Tôle", 2, QVariant(), 10);
    ligne("VIS", "Vis", 1, QVariant(), 1);
    EXPECT_EQ(rangs(accuse(modele({"CODART", "LIBART"}, false)), "Colonne"),
              (QStringList{"TOLE|Tôle", "VIS|Vis"}));
    const QString out = accuse(modele({"CODART", "LIBART"}, true, {"Colonne", "(*)"}));
    EXPECT_EQ(rangs(out, "Colonne"), (QStringList{"(*)|(*)", "TOLE|Tôle", " |Tôle galvanisée", "VIS|Vis"}))
        << rangs(out, "Colonne").join("\n").toStdString();
}

// A template whose table carries no line bookmark in its first column is refused.
TEST_P(AccuseStd, ATemplateWithoutLineRow)
{
    ligne("VIS", "Vis", 1, QVariant(), 1);
    for (const QStringList &noms : {QStringList{"AUTRE"}, QStringList{"", "CODART"}}) {
        forms::testing::reset();
        bool ok = true;
        accuse(modele(noms), false, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{kRefus});
    }
}

// Null fields print as empty texts: the article code, the representative, the payment condition.
TEST_P(AccuseStd, NullFields)
{
    appli().execute("UPDATE TAFS SET TAFS_CondPaie = NULL, TAFS_Cal = NULL WHERE TAFS_NUMAFF = 'S0001'");
    ligne(QVariant(), "Texte libre", 1, QVariant(), 5);
    const QString out = accuse(modele({"CODART", "LIBART", "MTNET"}));
    EXPECT_EQ(rangs(out, "Colonne"), QStringList{"|Texte libre|5.00"});
    EXPECT_EQ(signet(out, "COMMERCIAL"), QString());
    EXPECT_EQ(signet(out, "NUMDEV"), QString("XXXX"));
    EXPECT_EQ(signet(out, "LIBOPE"), QString("Plateaux"));
    EXPECT_TRUE(wt::Xml(out, "word/document.xml").text().contains("/ par virement"));

    appli().execute("INSERT INTO TCAL (TCAL_CODE, TCAL_NOM) VALUES ('JD', 'Jean Dupont')");
    appli().execute("UPDATE TAFS SET TAFS_Cal = 'JD', TAFS_DatLivrSouh = ? WHERE TAFS_NUMAFF = 'S0001'",
                    {QDate(2026, 9, 1)});
    const QString out2 = accuse(modele({"CODART"}));
    EXPECT_EQ(signet(out2, "COMMERCIAL"), QString("Jean Dupont"));
    EXPECT_EQ(signet(out2, "DATLIVR"), forms::dateText(QDate(2026, 9, 1)));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

// The shipped template: both headers, the customer's order date, the lines, nothing left to say.
TEST_P(AccuseStd, TheShippedTemplate)
{
    appli().execute("UPDATE TAFS SET TAFS_NumCmde = 'CDE-9', TAFS_DatCmde = ?, TAFS_Contact = 'Mme Roy' "
                    "WHERE TAFS_NUMAFF = 'S0001'",
                    {QDate(2026, 1, 20)});
    ligne("VIS", "Vis", 4, QVariant(), 1);
    const QString out = accuse(wt::sansReperes(wt::modeleAcrstd()));
    const QString entetes = textes(out, "word/header");
    for (const char *ligne : {"ACCUSÉ DE RÉCEPTION DE COMMANDE - affaire S0001 - client CLI1 (suite)",
                              "Client CLI1 - affaire S0001 créée le 03/02/2026",
                              "Votre commande CDE-9 du 20/01/2026", "À l'attention de Mme Roy"})
        EXPECT_TRUE(entetes.contains(QString::fromUtf8(ligne))) << ligne << "\n" << entetes.toStdString();
    EXPECT_EQ(rangs(out, "Désignation"), QStringList{"VIS|Vis|4.00|u|1.00|0.00|1.00|4.00|"});
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, AccuseStd, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &i) {
                             return i.param == db::Engine::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

} // namespace
