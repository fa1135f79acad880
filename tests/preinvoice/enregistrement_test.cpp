// The record commands of the pre-invoice window: their rules on their own (header check, job
// tests, amount and margin checks), then the window offscreen on the demo family on both
// engines: the job of a new pre-invoice, the save in one transaction, the delete, the refresh,
// the quit and a read-only profile.
#include "apresenregistrement.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "preinvoice/enregistrement.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "reference/codetables.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using preinvoice::FPREFACT;
using namespace preinvoice;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

TEST(EnregistrementPrefacture, TheHeaderCheckInItsOrder)
{
    struct Cas {
        EnteteSaisie s;
        std::optional<ChampEntete> champ;
        const char *message;
    };
    const Cas cas[] = {
        {{"", "CPT", "CHQ", "", "1"}, ChampEntete::NumAff, "Données saisie incompletes (N° affaire)."},
        {{"A1", "", "CHQ", "", "1"}, ChampEntete::CondPaie, "Données saisie incompletes (cond. paiement)."},
        {{"A1", "CPT", "", "", "1"}, ChampEntete::ModPaie, "Données saisie incompletes (Mode paiement)."},
        // Two missing at once: the first only.
        {{"A1", "", "", "", "1"}, ChampEntete::CondPaie, "Données saisie incompletes (cond. paiement)."},
        {{"A1", "CPT", "TRT", "", "1"}, ChampEntete::TypTrait, "Données saisie incompletes(Type de traite)."},
        {{"A1", "CPT", "TRT", "45N", "1"}, std::nullopt, ""},
        {{"A1", "CPT", "VIR", "", "1"}, std::nullopt, ""},
        {{"A1", "CPT", "VIR", "", ""},
         ChampEntete::CodTVADef,
         "Données saisie incompletes (TVA par défaut)."},
    };
    for (const Cas &c : cas) {
        const auto r = Controle_Entete(c.s);
        ASSERT_EQ(r.has_value(), c.champ.has_value()) << c.message;
        if (r) {
            EXPECT_EQ(r->champ, *c.champ);
            EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        }
    }
}

TEST(EnregistrementPrefacture, TheVatCodeOfTheCustomersCountry)
{
    const QStringList codes{"1", "2", "7", "8"};
    const QVector<float> taux{20.0f, 5.5f, 0.0f, 0.0f};
    EXPECT_EQ(Code_TVA_Pays(QString("F"), codes, taux, "1"), std::nullopt);
    EXPECT_EQ(Code_TVA_Pays(QString(""), codes, taux, "1"), std::nullopt);
    EXPECT_EQ(Code_TVA_Pays(QString("   "), codes, taux, "1"), std::nullopt);
    EXPECT_EQ(Code_TVA_Pays(QVariant(), codes, taux, "1"), std::nullopt); // customer not found
    EXPECT_EQ(Code_TVA_Pays(QString("B"), codes, taux, "1"), std::optional<QString>("7")); // the first 0 %
    EXPECT_EQ(Code_TVA_Pays(QString("B"), {"1", "2"}, {20.0f, 5.5f}, "1"), std::optional<QString>("1"));
    EXPECT_EQ(Avertissements_Affaire("F", QDate(2024, 1, 1), 1),
              QStringList{"Cette affaire comporte déjà au moins 1 facture"});
    EXPECT_EQ(Avertissements_Affaire("F", QVariant(), 1).size(), 2);
    EXPECT_TRUE(Avertissements_Affaire(" ", QVariant(), 3).isEmpty());
}

TEST(EnregistrementPrefacture, TheAmountChecksOfTheSave)
{
    struct Cas {
        const char *ht, *devis, *total;
        bool texte, valoriser;
        // empty, quote, computed, valuation, untick
        const char *attendu;
    };
    const Cas cas[] = {
        {"", "", "100", false, true, "10000"},
        {"  ", "100", "100", false, true, "10000"},
        {"0", "", "", false, true, "00000"},         // a typed 0 goes on; equal to an empty total
        {"0", "", "", false, false, "00010"},        // equal total, valuation off: asked
        {"100", "120", "100", false, true, "01000"}, // the quote differs
        {"100", "0", "100", false, true, "00000"},   // a quote of 0 is no quote
        {"100", "", "90", false, false, "00100"},    // differs from the computed total
        {"100", "", "90", false, true, "00101"},     // and the valuation is unticked
        {"100", "100", "90", true, true, "00001"},   // the quote's text: not asked, still unticked
        {"100", "120", "90", true, false, "01100"},  // the text option only for the quote's amount
        {"1 234,50", "1 234.50", "1234.5", false, true, "00000"},
    };
    for (const Cas &c : cas) {
        const ControleMontants r = Controle_Montants({c.ht, c.devis, c.total, c.texte, c.valoriser});
        const QString vu = QString("%1%2%3%4%5")
                               .arg(int(r.montantVide))
                               .arg(int(r.questionDevis))
                               .arg(int(r.questionPrixCalcule))
                               .arg(int(r.questionValorisation))
                               .arg(int(r.decocherValorisation));
        EXPECT_EQ(vu, QLatin1String(c.attendu)) << c.ht << " / " << c.devis << " / " << c.total;
    }
}

TEST(EnregistrementPrefacture, TheMarginCheck)
{
    struct Cas {
        QList<LigneMarge> lignes;
        int attendu;
    };
    const Cas cas[] = {
        {{{"M", "Tôle", 10, 10, false}}, 0},                               // equal prices
        {{{"M", "Tôle", 10, 12, false}, {"T", "Pose", 30, 20, false}}, 1}, // the first such line
        {{{"X", "Texte", 10, 0, false}, {"", "", 5, 0, false}}, -1},       // text, no type
        {{{"F", "Vis", 10, 0, true}}, -1},                                 // hidden
        {{{"M", "Arrondi forfait", 10, -5, false}, {"m", "x", 1, 1, false}},
         1},                                   // "Arrondi", then a lower-case type
        {{{"M", "arrondi", 10, 0, false}}, 0}, // compared as written
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Ligne_Sans_Marge(c.lignes), c.attendu);
}

class Enreg : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        // A zero rate for foreign customers.
        fam->run(2, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('9', 0, '445700')");
        reference::init_tables();
        // The parameters of the defaults, as the family's TPAR gives them.
        ctx().ParamG_CODTVA = QStringLiteral("1");
        ctx().ParamG_IMPUTCLI = QStringLiteral("706000");
        ctx().ParamG_IMPUTPORT = QStringLiteral("706000");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        if (w)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    FPREFACT &open()
    {
        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        forms::testing::reset(); // a pre-invoice of a job gone is said at the opening
        return *w;
    }

    // A job of the program's database, newer than the demo's; units: their document numbers.
    void job(const QString &num, const QVariant &etat, int qte, const QStringList &unites = {},
             const QString &typFact = "N", const QString &client = "TRANS02", bool sortie = true)
    {
        fam->run(
            2,
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli, TAFF_TypFact, "
            "TAFF_DatSortieEff, TAFF_NomClient, TAFF_LibOpe, TAFF_Site) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?)",
            {num, etat, qte, QDate(2030, 1, 1), client, typFact,
             sortie ? QVariant(QDate(2029, 12, 1)) : QVariant(), QVariant("Client " + client),
             QVariant("Travaux " + num), QVariant("ATL")});
        for (int i = 0; i < unites.size(); ++i)
            fam->run(2,
                     "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_NumFact) "
                     "VALUES (?, ?, ?)",
                     {num, i + 1, unites.at(i).isEmpty() ? QVariant() : QVariant(unites.at(i))});
    }
    void prefacture(const QString &numFact, const QString &numAff)
    {
        fam->run(
            2,
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_MtTVA, TFAC_CodTVA, TFAC_ModRegl, TFAC_CondPaie) VALUES (?, ?, 'TRANS02', 100, 0, 20, '1', "
            "'CHQ', 'CPT')",
            {numFact, numAff});
    }
    QVariant valeur(const QString &sql, const QVariantList &p = {}) { return ctx().Db_Appli->scalar(sql, p); }
    int compte(const QString &sql, const QVariantList &p = {}) { return valeur(sql, p).toInt(); }
    QStringList messages() const { return forms::testing::shownMessages(); }

    // Starts a creation and leaves the job combo on `num`.
    void choisir(const QString &num, bool nouvelle = true)
    {
        if (nouvelle)
            w->Cmd_ADD_Click();
        ASSERT_TRUE(w->Mode_Creation) << messages().join('|').toStdString();
        int ligne = -1;
        for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
            if (w->DBC_FAC_NumAff->columnText(r, 0) == num)
                ligne = r;
        ASSERT_GE(ligne, 0) << num.toStdString();
        w->DBC_FAC_NumAff->setCurrentIndex(ligne);
        w->DBC_FAC_NumAff_LostFocus();
    }
    // The header's codes of a complete entry.
    void completer()
    {
        w->CTX_FAC_CondPaie->setText("CPT");
        w->CTX_FAC_ModPaie->setText("CHQ");
        w->CTX_FAC_CODTVADef->setText("1");
        w->CTX_FAC_MtHT->setText("100");
    }
    // A row appended to the line grid, typed cell by cell.
    void ligne(const QString &type, const QString &code, const QString &libelle, const QString &qte = {},
               const QString &prixRev = {}, const QString &prixVen = {})
    {
        forms::BoundGrid *g = w->DBG_Detail;
        g->insertNewRow(g->maxRows() + 1);
        const int r = g->maxRows();
        g->setCellText(r, COL_TYPE, type);
        g->setCellText(r, COL_CODE, code);
        g->setCellText(r, COL_LIBELLE, libelle);
        if (!qte.isEmpty())
            g->setCellText(r, COL_QTE, qte);
        if (!prixRev.isEmpty())
            g->setCellText(r, COL_PRIXREV, prixRev);
        if (!prixVen.isEmpty())
            g->setCellText(r, COL_PRIXVEN, prixVen);
        g->setChangeMade(true);
    }
    QStringList tout() const
    {
        return fam->etat(2, {"TFAC", "TFAC_DETAIL", "TAFF", "TAFF_DETAIL", "TAFF_ETAT"});
    }
    bool positionner(const QString &numFact)
    {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numFact) {
                w->SST_Onglet->setTab(0);
                w->DBD_FAC->moveTo(row - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return true;
            }
        return false;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
};

TEST_P(Enreg, TheChoiceOfTheJob)
{
    struct Cas {
        const char *num;
        QVariant etat;
        int qte;
        QStringList unites;
        const char *typFact;
        QVariant pays;
        bool sortie;
        bool prefacture;
        QStringList messages;
        bool accepte;
        const char *tva;
    };
    const QString existe = "Une préfacture existe déjà pour cette affaire.";
    const QString garantie = "Cette affaire s'effectue sous garantie et ne peut donc pas être préfacturée.";
    const QString bloque = "L'état d'avancement de l'affaire ne permet pas d'effectuer cette opération";
    const QString facture = "Cette affaire comporte déjà au moins 1 facture";
    const QString ouverte = "ATTENTION : Cette affaire n'est pas clôturée (sortie effective non renseignée)";
    const Cas cas[] = {
        {"Z0001", " ", 1, {}, "N", "F", true, false, {}, true, "1"},
        {"Z0002", " ", 1, {}, "N", "", true, false, {}, true, "1"},
        {"Z0003", " ", 1, {}, "N", "   ", true, false, {}, true, "1"},
        {"Z0004", " ", 1, {}, "N", "B", true, false, {}, true, "9"},
        {"Z0005", "P", 3, {"PF-Z0005", "", ""}, "N", "F", true, true, {existe}, false, ""},
        {"Z0006", "F", 1, {}, "G", "B", true, false, {garantie}, false, ""}, // warranty before the state
        {"Z0007", "F", 1, {}, "N", "F", true, false, {bloque}, false, ""},   // "F" blocks in the demo
        {"Z0008", "N", 1, {}, "N", "F", true, false, {}, true, "1"},         // a Null blocking flag
        {"Z0009", "QQ", 1, {}, "N", "F", true, false, {}, true, "1"},        // no state row
        {"Z0010", " ", 1, {}, "N", "F", false, false, {ouverte}, true, "1"},
        {"Z0011", " ", 3, {"", "", ""}, "N", "F", false, false, {}, true, "1"},
    };
    for (const Cas &c : cas) {
        job(c.num, c.etat, c.qte, c.unites, c.typFact, "TRANS02", c.sortie);
        if (c.prefacture)
            prefacture(QString("PF-") + c.num, c.num);
    }
    open();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.num);
        fam->run(2, "UPDATE TCLI SET TCLI_Pays = ? WHERE TCLI_Code = 'TRANS02'", {c.pays});
        forms::testing::reset();
        choisir(c.num);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(w->CTX_FAC_Numaff->text(), c.accepte ? QString(c.num) : QString());
        EXPECT_EQ(w->DBC_FAC_NumAff->currentText(), c.accepte ? QString(c.num) : QString());
        if (c.accepte) {
            EXPECT_EQ(w->CTX_FAC_CODTVADef->text(), QString(c.tva));
            EXPECT_EQ(w->CTX_FAC_CodTVAPort->text(), QString(c.tva));
            EXPECT_EQ(w->CTX_Resume->text(), QString("Travaux ") + c.num);
            EXPECT_EQ(w->CTX_Site->text(), "ATL");
            EXPECT_EQ(w->Qte_Fab, c.qte == 1 ? 1 : 0);
            // A multi-unit job opens its units.
            EXPECT_EQ(w->FRM_DetailAff->isVisibleTo(w), c.qte > 1);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), w->DBC_FAC_NumAff);
            EXPECT_EQ(w->CTX_Resume->text(), QString());
        }
        w->Cmd_Annul_Click();
        EXPECT_FALSE(w->Mode_Creation);
    }

    // "F" not blocking: the warning, and the choice stands.
    fam->run(2, "UPDATE TETAT SET TETAT_Bloque_Fact = ? WHERE TETAT_CODE = 'F'", {false});
    forms::testing::reset();
    choisir("Z0007");
    EXPECT_EQ(messages(), QStringList{facture});
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), "Z0007");
    // Leaving it again with the same job warns no more; emptied, only the job number goes.
    forms::testing::reset();
    w->DBC_FAC_NumAff_LostFocus();
    w->DBC_FAC_NumAff->setCurrentIndex(-1);
    w->DBC_FAC_NumAff_LostFocus();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), QString());

    // A single-unit job after a multi-unit one: its units dropped, the count 1.
    choisir("Z0011", false);
    ASSERT_TRUE(w->FRM_DetailAff->isVisibleTo(w));
    ASSERT_TRUE(w->DBD_AFF_DETAIL->hasRecord());
    // The chooser floats over the header and paints its own background: none of the header's
    // fields shows through it.
    {
        QWidget *p = w->FRM_DetailAff;
        const QImage vue = w->grab(QRect(p->mapTo(w, QPoint(0, 0)), p->size())).toImage();
        const QColor fond = p->palette().color(QPalette::Window);
        int autres = 0;
        for (int x = 4; x < p->width() - 4; x += 4)
            if (vue.pixelColor(x, 4) != fond)
                ++autres;
        EXPECT_EQ(autres, 0);
    }
    w->Unites_Cochees = {1, 2};
    choisir("Z0001", false);
    EXPECT_FALSE(w->FRM_DetailAff->isVisibleTo(w));
    EXPECT_FALSE(w->DBD_AFF_DETAIL->hasRecord());
    EXPECT_TRUE(w->Unites_Cochees.isEmpty());
    EXPECT_EQ(w->CTX_QTEFAB->text(), "1");
    EXPECT_EQ(w->Qte_Fab, 1);
}

TEST_P(Enreg, AnotherMultiUnitJobStartsItsOwnUnitChoiceAndTheAlertKeepsTheFocus)
{
    job("Z0011", " ", 3, {"", "", ""});
    job("Z0012", " ", 2, {"", ""});
    job("Z0013", " ", 1, {}, "N", "VOLTRANS");
    job("Z0014", " ", 1, {}, "G");
    open();
    choisir("Z0011");
    w->Unites_Cochees = {1, 3};
    w->CTX_QTEFAB->setText("2");
    choisir("Z0012", false);
    EXPECT_TRUE(w->Unites_Cochees.isEmpty());
    EXPECT_EQ(w->Qte_Fab, 0);
    ASSERT_TRUE(w->DBD_AFF_DETAIL->hasRecord());
    EXPECT_EQ(w->DBD_AFF_DETAIL->value("TAFF_DETAIL_Numaff").toString(), "Z0012");

    // A customer with an alert: the panel shows; a refusal then leaves the focus on it.
    choisir("Z0013", false);
    ASSERT_TRUE(w->Frm_Alerte->isVisibleTo(w));
    EXPECT_FALSE(w->CTX_Alerte->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_Alerte);
    forms::testing::reset();
    choisir("Z0014", false);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_Alerte);
}

TEST_P(Enreg, CreateRefusalsAndDefaults)
{
    open();
    // An edit pending on the shown pre-invoice.
    ASSERT_TRUE(positionner("PF-A0101"));
    w->CTX_FAC_NumCmdCli->setText("CDE-9");
    forms::testing::reset();
    w->Cmd_ADD_Click();
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou Annulez d'abord votre saisie."});
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Annul);
    // The quit refuses it as well.
    forms::testing::reset();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    w->Cmd_Annul_Click();
    EXPECT_EQ(w->CTX_FAC_NumCmdCli->text(), w->DBD_FAC->value("TFAC_NumCmdCli").toString());

    w->Cmd_ADD_Click();
    ASSERT_TRUE(w->Mode_Creation);
    EXPECT_TRUE(w->windowTitle().endsWith("     (Création)"));
    EXPECT_EQ(w->CTX_FAC_TypAff->text(), "SPE");
    EXPECT_EQ(w->CTX_FAC_CODTVADef->text(), ctx().ParamG_CODTVA);
    EXPECT_EQ(w->CTX_FAC_CodTVAPort->text(), ctx().ParamG_CODTVA);
    EXPECT_EQ(w->CTX_FAC_IMPUTDef->text(), ctx().ParamG_IMPUTCLI);
    EXPECT_EQ(w->CTX_FAC_DatFact->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w->BXC_ModPaie->currentIndex(), -1);
    EXPECT_FALSE(w->CHK_FAC_OptCompo3->isChecked());
    EXPECT_EQ(w->DBG_Detail->maxRows(), 0);
    EXPECT_TRUE(w->DBC_FAC_NumAff->isVisibleTo(w));
    EXPECT_FALSE(w->CTX_FAC_Numaff->isVisibleTo(w));
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    // A creation under way only gives the combo the focus again.
    forms::testing::reset();
    w->Cmd_ADD_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->DBC_FAC_NumAff);
    // Quit during a creation while other pre-invoices exist: refused.
    choisir("A0104", false);
    forms::testing::reset();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    w->Cmd_Annul_Click();
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->windowTitle(), w->Titre_Fenetre);

    // No job left to pre-invoice.
    fam->run(2, "UPDATE TAFF SET TAFF_Etat = 'S', TAFF_QTE = 1");
    delete w;
    w = nullptr;
    open();
    w->Cmd_ADD_Click();
    EXPECT_EQ(messages(), QStringList{"Aucune affaire n'est en cours."});
    EXPECT_FALSE(w->Mode_Creation);
}

TEST_P(Enreg, TheHeaderCheckOnTheSheet)
{
    job("Z0001", " ", 1);
    open();
    choisir("Z0001");
    struct Cas {
        const char *numAff, *condPaie, *modPaie, *typTrait, *tva;
        const char *message;
        QWidget *focus;
    };
    const Cas cas[] = {
        {"", "CPT", "CHQ", "", "1", "Données saisie incompletes (N° affaire).", w->DBC_FAC_NumAff},
        {"Z0001", "", "CHQ", "", "1", "Données saisie incompletes (cond. paiement).", w->CTX_FAC_TxESC},
        {"Z0001", "", "", "", "1", "Données saisie incompletes (cond. paiement).", w->CTX_FAC_TxESC},
        {"Z0001", "CPT", "", "", "1", "Données saisie incompletes (Mode paiement).", w->BXC_ModPaie},
        {"Z0001", "CPT", "TRT", "", "1", "Données saisie incompletes(Type de traite).", w->BXC_TYPTRAIT},
        {"Z0001", "CPT", "VIR", "", "", "Données saisie incompletes (TVA par défaut).", w->BXC_CODTVADef},
        {"Z0001", "CPT", "VIR", "", "1", nullptr, nullptr},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        // The focus somewhere else first (leaving the combo runs the job's choice again).
        w->CTX_FAC_NumCmdCli->setFocus();
        QApplication::processEvents();
        w->CTX_FAC_Numaff->setText(c.numAff);
        w->CTX_FAC_CondPaie->setText(c.condPaie);
        w->CTX_FAC_ModPaie->setText(c.modPaie);
        w->CTX_FAC_TypTrait->setText(c.typTrait);
        w->CTX_FAC_CODTVADef->setText(c.tva);
        forms::testing::reset();
        EXPECT_EQ(w->controle_saisie(), c.message == nullptr);
        EXPECT_EQ(messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus);
        }
    }
    // Outside a creation, the job-number field takes the focus.
    w->Cmd_Annul_Click();
    ASSERT_TRUE(positionner("PF-A0101"));
    w->CTX_FAC_Numaff->setText("");
    forms::testing::reset();
    EXPECT_FALSE(w->controle_saisie());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_Numaff);
}

TEST_P(Enreg, TheFirstSaveAndTheNextOne)
{
    job("Z0020", " ", 3, {"", "", "F29001"});
    open();
    choisir("Z0020");
    completer();
    w->Unites_Cochees = {1};
    w->Unites_Cochees.append(2);
    ligne("F", "SUPP", "Fourniture", "2", "10", "15");
    ligne("", "", "");            // a row left empty between two lines
    ligne("T", "TOL", "Tôlerie"); // no quantity, prices, VAT or account
    ligne("T", "MO*PEI", "Peinture", "1", "30", "40");
    ligne("X", "", "Texte libre");
    ligne("", "", ""); // the entry row
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok); // differs from the computed total
    ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    EXPECT_EQ(messages(), QStringList{"Le montant facturé est différent du prix de vente calculé"});

    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->windowTitle(), w->Titre_Fenetre);
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "PF-Z0020");
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z0020");
    EXPECT_FALSE(w->DBC_FAC_NumAff->isVisibleTo(w));
    EXPECT_EQ(valeur("SELECT TFAC_TypAff FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'").toString(), "SPE");
    EXPECT_DOUBLE_EQ(valeur("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'").toDouble(), 100.0);
    EXPECT_EQ(valeur("SELECT TFAC_NumAff FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'").toString(), "Z0020");
    // The job pre-invoiced, one history row of today.
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'Z0020'").toString(), "P");
    EXPECT_EQ(
        compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'Z0020' AND TAFF_ETAT_Code = 'P' "
               "AND TAFF_ETAT_Date = ?",
               {QDate::currentDate()}),
        1);
    // Two of three units linked, the third keeps its invoice.
    QStringList unites;
    auto rs = ctx().Db_Appli->openRecordset("SELECT TAFF_DETAIL_NumFact FROM TAFF_DETAIL WHERE "
                                            "TAFF_DETAIL_Numaff = 'Z0020' ORDER BY TAFF_DETAIL_NumSeq");
    for (; !rs->eof(); rs->moveNext())
        unites.append(rs->text("TAFF_DETAIL_NumFact"));
    EXPECT_EQ(unites, (QStringList{"PF-Z0020", "PF-Z0020", "F29001"}));
    // The lines: the typed ones only, labour behind "MO*", the empty cells given their defaults.
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-Z0020'"), 4);
    EXPECT_EQ(
        compte(
            "SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact IS NULL OR TFAC_DETAIL_NumFact = ''"),
        0);
    auto l = ctx().Db_Appli->openRecordset(
        "SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-Z0020' AND TFAC_DETAIL_LibArt = ?",
        {"Tôlerie"});
    ASSERT_FALSE(l->eof());
    EXPECT_EQ(l->text("TFAC_DETAIL_CodArt"), "MO*TOL");
    EXPECT_EQ(l->text("TFAC_DETAIL_CodTVA"), "1");
    EXPECT_EQ(l->text("TFAC_DETAIL_Imput"), w->BXC_Imputdef->currentText().left(6));
    EXPECT_FALSE(l->text("TFAC_DETAIL_Imput").isEmpty());
    for (const char *f : {"TFAC_DETAIL_Qte", "TFAC_DETAIL_PrixRevUnitHT", "TFAC_DETAIL_PrixVenUnitHT",
                          "TFAC_DETAIL_PCRemise", "TFAC_DETAIL_PCCoeff"}) {
        EXPECT_FALSE(l->value(f).isNull()) << f;
        EXPECT_DOUBLE_EQ(l->value(f).toDouble(), 0.0) << f;
    }
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-Z0020' AND "
                     "TFAC_DETAIL_CodArt = 'MO*PEI'"),
              1);
    // The stored lines shown again.
    EXPECT_EQ(w->DBG_Detail->maxRows(), 4);

    // A second save: the header and lines only, no second history row.
    w->CTX_FAC_MtHT->setText("120");
    ligne("F", "SUPP2", "Fourniture 2", "1", "5", "8");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    EXPECT_DOUBLE_EQ(valeur("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'").toDouble(), 120.0);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-Z0020'"), 5);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'Z0020'"), 1);
}

// The list is read a screen at a time: the pre-invoice saved lies beyond its first screen, with
// rows before and after it in the list's order (descending numbers).
TEST_P(Enreg, TheSavedPreInvoiceIsTheOneShownAmongItsNeighbours)
{
    for (int i = 0; i < 100; ++i)
        prefacture(QStringLiteral("PF-Z%1").arg(1000 + i), QStringLiteral("Z%1").arg(1000 + i));
    prefacture("PF-Z0019", "Z0019");
    job("Z0020", " ", 1);
    open();
    choisir("Z0020");
    completer();
    ligne("F", "SUPP", "Fourniture", "1", "80", "100");
    const auto attendu = [&](const char *comment) {
        SCOPED_TRACE(comment);
        EXPECT_FALSE(w->Mode_Creation) << messages().join('|').toStdString();
        EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z0020");
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), "PF-Z0020");
        EXPECT_EQ(w->CTX_FAC_Numaff->text(), "Z0020");
        EXPECT_EQ(w->DBD_FAC->absolutePosition(), 100);
        EXPECT_EQ(w->DBG_Detail->maxRows(), 1);
        // The list's own rows about it, in its order.
        EXPECT_EQ(w->DBG_Liste->activeRow(), 101);
        EXPECT_EQ(w->DBG_Liste->cellText(100, 1), "PF-Z1000");
        EXPECT_EQ(w->DBG_Liste->cellText(101, 1), "PF-Z0020");
        EXPECT_EQ(w->DBG_Liste->cellText(102, 1), "PF-Z0019");
        EXPECT_EQ(w->DBG_Liste->cellText(1, 1), "PF-Z1099");
    };
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'"), 1)
        << messages().join('|').toStdString();
    attendu("created by F10");

    // Saved again by its button: the same row, wherever the list was left.
    w->CTX_FAC_MtHT->setText("120");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(valeur("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-Z0020'").toDouble(), 120.0);
    attendu("saved by the button");
    // Its neighbours in the list's order.
    w->DBD_FAC->moveNext();
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z0019");
    w->DBD_FAC->movePrevious();
    w->DBD_FAC->movePrevious();
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z1000");
}

// A new pre-invoice saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit
// each work at once.
TEST_P(Enreg, ANewPreInvoiceSavedLetsTheUserOn)
{
    int numero = 30;
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        const QString job = QStringLiteral("Z00%1").arg(numero++);
        this->job(job, " ", 1);
        delete w;
        w = nullptr;
        open();
        choisir(job);
        // The job combo left as the user leaves it, before the header is filled in.
        QTest::keyClick(w->DBC_FAC_NumAff, Qt::Key_Tab);
        completer();
        ligne("F", "SUPP", "Fourniture", "1", "80", "100");
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {QVariant("PF-" + job)}), 1)
            << messages().join('|').toStdString();
        testsupport::verifierSortie(
            {w, w->SST_Onglet, w->Cmd_ADD, w->Cmd_Quitter, [this] { return w->Mode_Creation; }}, sortie);
    }
}

TEST_P(Enreg, AJobAlreadyPreInvoicedGetsNoHistoryRow)
{
    job("Z0021", "P", 2, {"", ""});
    // A state that lets a job be pre-invoiced again.
    fam->run(2, "UPDATE TETAT SET TETAT_Bloque_Fact = ? WHERE TETAT_CODE = 'P'", {false});
    open();
    choisir("Z0021");
    completer();
    w->Unites_Cochees = {2};
    ASSERT_TRUE(w->enregistrer()) << messages().join('|').toStdString();
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'Z0021'").toString(), "P");
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'Z0021'"), 0);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_NumFact = 'PF-Z0021'"), 1);
}

TEST_P(Enreg, AFailedSaveWritesNothingAndKeepsTheCreation)
{
    job("Z0022", " ", 2, {"", ""});
    open();
    choisir("Z0022");
    completer();
    w->Unites_Cochees = {1, 2};
    ligne("F", "SUPP", "Fourniture", "1", "1", "2");
    const QStringList avant = tout();
    // The history row, written after the header, the units and the job's state, is refused.
    fam->refuserEcriture(2, "TAFF_ETAT", "INSERT");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(w->Cmd_Update_Click());
    ASSERT_EQ(messages().size(), 2) << messages().join('|').toStdString();
    EXPECT_TRUE(messages().at(1).startsWith("Proc. FPREFACT/enregistrer : "))
        << messages().at(1).toStdString();
    EXPECT_EQ(tout(), avant);
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(w->Unites_Cochees, (QList<int>{1, 2}));
    EXPECT_TRUE(w->DBC_FAC_NumAff->isVisibleTo(w));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->Enreg_En_Cours);
}

// A save of the lines refused (a line removed and lines added, the first of them refused by the
// engine) leaves the lines typed in the grid; once the refusal is lifted, F10 again writes them
// all, each once, and the removed line goes.
TEST_P(Enreg, LinesRefusedThenSavedAgainAreWrittenOnce)
{
    job("Z0027", " ", 1);
    open();
    choisir("Z0027");
    completer();
    ligne("F", "SUPP1", "Fourniture 1", "1", "10", "20");
    ligne("F", "SUPP2", "Fourniture 2", "1", "10", "30");
    ligne("F", "SUPP3", "Fourniture 3", "1", "10", "50");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    forms::BoundGrid *g = w->DBG_Detail;
    ASSERT_EQ(g->maxRows(), 3);
    const auto lignes = [this] {
        QStringList out;
        auto rs =
            ctx().Db_Appli->openRecordset("SELECT TFAC_DETAIL_CodArt FROM TFAC_DETAIL WHERE "
                                          "TFAC_DETAIL_NumFact = 'PF-Z0027' ORDER BY TFAC_DETAIL_CodArt");
        for (; !rs->eof(); rs->moveNext())
            out << rs->text("TFAC_DETAIL_CodArt");
        return out;
    };
    ASSERT_EQ(lignes(), (QStringList{"SUPP1", "SUPP2", "SUPP3"}));

    int retiree = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->cellText(r, COL_CODE) == "SUPP2")
            retiree = r;
    ASSERT_GT(retiree, 0);
    g->removeRows(retiree, retiree);
    ligne("F", "SUPP4", "Fourniture 4", "1", "10", "40");
    ligne("F", "SUPP5", "Fourniture 5", "1", "10", "60");
    const QStringList avant = tout();
    fam->refuserEcriture(2, "TFAC_DETAIL", "INSERT");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(tout(), avant);
    const QStringList dits = messages();
    EXPECT_TRUE(std::any_of(dits.begin(), dits.end(), [](const QString &m) {
        return m.startsWith("Proc. FPREFACT/enregistrer : ");
    })) << dits.join('|').toStdString();
    EXPECT_EQ(g->maxRows(), 5);
    EXPECT_TRUE(g->rowRemoved(retiree));

    fam->run(2,
             fam->isPg() ? "DROP TRIGGER vsk_refus_INSERT ON TFAC_DETAIL" : "DROP TRIGGER vsk_refus_INSERT");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(lignes(), (QStringList{"SUPP1", "SUPP3", "SUPP4", "SUPP5"}))
        << messages().join('|').toStdString();
    EXPECT_EQ(g->maxRows(), 4);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'Z0027'"), 1);
}

TEST_P(Enreg, ALockHeldByAnotherWorkstationRollsBackBeforeItsMessage)
{
    job("Z0023", " ", 1);
    open();
    choisir("Z0023");
    completer();
    const QStringList avant = tout();
    ctx().Db_Appli->setLockTimeout(200);
    auto autre = fam->autreConnexion(2);
    autre->setLockTimeout(200);
    autre->beginTrans();
    autre->execute("UPDATE TAFF SET TAFF_LibOpe = TAFF_LibOpe WHERE TAFF_Numaff = 'Z0023'");
    forms::testing::reset();
    EXPECT_FALSE(w->enregistrer());
    autre->rollback();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("Proc. FPREFACT/enregistrer : "))
        << messages().first().toStdString();
    EXPECT_TRUE(messages().first().contains(QString::number(db::ErrLocked)))
        << messages().first().toStdString();
    EXPECT_EQ(tout(), avant);
    // Released: the same creation saves.
    EXPECT_TRUE(w->enregistrer()) << messages().join('|').toStdString();
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'Z0023'").toString(), "P");
}

TEST_P(Enreg, TwoWorkstationsCreatingOneJobsPreInvoice)
{
    job("Z0024", " ", 2, {"", ""});
    open();
    choisir("Z0024");
    completer();
    w->Unites_Cochees = {1};
    // The other workstation saved first.
    auto autre = fam->autreConnexion(2);
    autre->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT) VALUES ('PF-Z0024', 'Z0024', 5)");
    const QStringList avant = tout();
    forms::testing::reset();
    EXPECT_FALSE(w->enregistrer());
    EXPECT_EQ(messages(), QStringList{"Une préfacture existe déjà pour cette affaire."});
    EXPECT_EQ(tout(), avant);
    EXPECT_DOUBLE_EQ(valeur("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-Z0024'").toDouble(), 5.0);
}

TEST_P(Enreg, TwoWorkstationsSavingOneJobsPreInvoiceAtOnce)
{
    job("Z0026", " ", 2, {"", ""});
    open();
    choisir("Z0026");
    completer();
    w->Unites_Cochees = {2};
    // The other workstation's save is under way: this one fails whole, with its message.
    ctx().Db_Appli->setLockTimeout(200);
    auto autre = fam->autreConnexion(2);
    autre->setLockTimeout(200);
    autre->beginTrans();
    autre->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT) VALUES ('PF-Z0026', 'Z0026', 5)");
    forms::testing::reset();
    EXPECT_FALSE(w->enregistrer());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("Proc. FPREFACT/enregistrer : "))
        << messages().first().toStdString();
    autre->commitTrans();
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_NumFact = 'PF-Z0026'"), 0);
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'Z0026'").toString(), " ");
    // Once it is stored, this one's next try is refused.
    forms::testing::reset();
    EXPECT_FALSE(w->enregistrer());
    EXPECT_EQ(messages(), QStringList{"Une préfacture existe déjà pour cette affaire."});
    EXPECT_TRUE(w->Mode_Creation);
}

TEST_P(Enreg, TheSaveCommandsChecksStopIt)
{
    job("Z0025", " ", 1);
    open();
    choisir("Z0025");
    completer();
    ligne("F", "SUPP", "Fourniture", "1", "10", "10");
    // An empty amount.
    w->CTX_FAC_MtHT->setText(" ");
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList{"Montant Hors Taxes nul ! "});
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Update);
    // Cancel to a question.
    w->CTX_FAC_MtHT->setText("100");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList{"Le montant facturé est différent du prix de vente calculé"});
    // The margin check: the line sold at its cost stops the save, its sale price active.
    ctx().ParamG_ControleMarge = true;
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), (QStringList{"Le montant facturé est différent du prix de vente calculé",
                                       "Attention : Une ligne comporte une marge <= 0"}));
    EXPECT_EQ(w->DBG_Detail->activeRow(), 1);
    EXPECT_EQ(w->DBG_Detail->activeCol(), int(COL_PRIXVEN));
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-Z0025'"), 0);
    EXPECT_TRUE(w->Mode_Creation);
    // The parameter off: saved (the focus left the job combo, which read the job's codes again).
    ctx().ParamG_ControleMarge = false;
    completer();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-Z0025'"), 1);
}

TEST_P(Enreg, TheDeleteFreesTheUnitsAndPutsTheStateBack)
{
    struct Cas {
        const char *num;
        int qte;
        const char *autre; // another document of the job
        const char *etat;
    };
    const Cas cas[] = {
        {"Z0030", 3, nullptr, " "},
        {"Z0031", 3, "F29001", "F"},
        {"Z0032", 1, "A29001", "F"},
    };
    for (const Cas &c : cas) {
        const QString pf = QString("PF-") + c.num;
        job(c.num, "P", c.qte, c.qte == 1 ? QStringList{pf} : QStringList{pf, "F28001", pf});
        prefacture(pf, c.num);
        fam->run(2,
                 "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                 "TFAC_DETAIL_CodArt) VALUES (?, 1, 'F', 'SUPP')",
                 {pf});
        if (c.autre)
            prefacture(c.autre, c.num);
    }
    open();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.num);
        const QString pf = QString("PF-") + c.num;
        ASSERT_TRUE(positionner(pf));
        // No: nothing.
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::No);
        w->Cmd_Delete_Click();
        EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {pf}), 1);
        forms::testing::queueAnswer(QMessageBox::Yes);
        w->Cmd_Delete_Click();
        EXPECT_EQ(messages(), (QStringList{"Confirmer la suppression", "Confirmer la suppression"}));
        EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {pf}), 0);
        EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {pf}), 0);
        EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = ?", {c.num}).toString(), c.etat);
        EXPECT_EQ(
            compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ? AND TAFF_ETAT_Code = ? AND "
                   "TAFF_ETAT_Date = ?",
                   {c.num, c.etat, QDate::currentDate()}),
            1);
        // The units linked to it freed, the invoiced one kept; a single-unit job's row untouched.
        EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? AND "
                         "TAFF_DETAIL_NumFact = ?",
                         {c.num, pf}),
                  c.qte == 1 ? 1 : 0);
        if (c.qte > 1) {
            EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? AND "
                             "TAFF_DETAIL_NumFact = 'F28001'",
                             {c.num}),
                      1);
        }
        EXPECT_TRUE(w->DBD_FAC->hasRecord());
        // Offered again.
        bool offerte = false;
        for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
            offerte = offerte || w->DBC_FAC_NumAff->columnText(r, 0) == c.num;
        EXPECT_TRUE(offerte);
    }
}

TEST_P(Enreg, AFailedDeleteWritesNothing)
{
    job("Z0033", "P", 2, {"PF-Z0033", ""});
    prefacture("PF-Z0033", "Z0033");
    fam->run(2, "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                "TFAC_DETAIL_CodArt) VALUES ('PF-Z0033', 1, 'F', 'SUPP')");
    open();
    ASSERT_TRUE(positionner("PF-Z0033"));
    const QStringList avant = tout();
    // The history row, the delete's last write, is refused.
    fam->refuserEcriture(2, "TAFF_ETAT", "INSERT");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(1).startsWith("Proc. FPREFACT/cmd_delete_click : "))
        << messages().at(1).toStdString();
    EXPECT_EQ(tout(), avant);
}

TEST_P(Enreg, DeletingTheListsLastPreInvoice)
{
    fam->run(2, "DELETE FROM TFAC WHERE TFAC_NumFact <> 'PF-A0101'");
    open();
    ASSERT_TRUE(positionner("PF-A0101"));
    ASSERT_GT(w->DBG_Detail->maxRows(), 0);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC"), 0);
    EXPECT_FALSE(w->DBD_FAC->hasRecord());
    EXPECT_EQ(w->DBG_Detail->maxRows(), 0);
    // Nothing left: the delete, cancel and refresh beep; a creation with an empty list may be
    // left once confirmed.
    forms::testing::reset();
    const int bips = forms::beepCount();
    w->Cmd_Delete_Click();
    w->CMD_REFRESH_Click();
    w->Cmd_Annul_Click();
    EXPECT_EQ(forms::beepCount(), bips + 3);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(w->Mode_Creation);
    // Cancelling a creation with no pre-invoice to show starts a new one at once.
    choisir("A0104");
    w->Cmd_Annul_Click();
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), QString());
    EXPECT_EQ(w->DBC_FAC_NumAff->currentIndex(), -1);
    choisir("A0104", false);
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages(), QStringList{"Confirmez-vous l'abandon de la création?"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w->close());
}

TEST_P(Enreg, TheRefreshKeepsTheCurrentPreInvoice)
{
    open();
    ASSERT_TRUE(positionner("PF-A0101"));
    prefacture("PF-Z0099", "Z0099");
    forms::testing::reset();
    w->CMD_REFRESH_Click();
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-A0101");
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
    w->DBG_Liste->fetchAll();
    EXPECT_EQ(w->DBG_Liste->cellText(1, 1), "PF-Z0099");
}

TEST_P(Enreg, AReadOnlyProfileCreatesAndDeletesNothing)
{
    band->menuItem("M_PREFACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    open();
    ASSERT_EQ(w->Niveau_Droits, 1);
    const QStringList avant = tout();
    w->Cmd_ADD_Click();
    EXPECT_FALSE(w->Mode_Creation);
    ASSERT_TRUE(positionner("PF-A0101"));
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_EQ(messages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_EQ(tout(), avant);
}

TEST_P(Enreg, ADemoJobPreInvoicedAndDeletedAgain)
{
    open();
    w->Cmd_ADD_Click();
    choisir("A0104", false);
    completer();
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'A0104'").toString(), "P");
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-A0104");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-A0104'"), 0);
    EXPECT_EQ(valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'A0104'").toString(), " ");
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'A0104' AND TAFF_ETAT_Date = ?",
                     {QDate::currentDate()}),
              2);
}

// The record commands as the user gives them: each button clicked, F10 and F8 pressed.
TEST_P(Enreg, TheRecordCommandsByTheirButtonsAndKeys)
{
    job("Z0030", " ", 1);
    open();
    // "&Nouveau" on the list, the job chosen, the header completed, saved by F10.
    w->SST_Onglet->setTab(0);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->Mode_Creation);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    choisir("Z0030", false);
    w->CTX_FAC_NumCmdCli->setFocus();
    QApplication::processEvents();
    completer();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok); // the amount differs from the lines' total
    QTest::keyClick(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
    EXPECT_FALSE(w->Mode_Creation) << messages().join('|').toStdString();
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-Z0030'"), 1);

    // A change saved by "&Enreg.".
    w->CTX_FAC_NumCmdCli->setText("CDE-30");
    w->CTX_FAC_NumCmdCli->setDataChanged(true);
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update->isEnabled());
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(valeur("SELECT TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = 'PF-Z0030'").toString(), "CDE-30");

    // F8 goes to the list, "&Rafraîchir" keeps the pre-invoice current.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F8);
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    ASSERT_TRUE(w->CMD_REFRESH->isEnabled());
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z0030");

    // "&Suppr." on the sheet, confirmed.
    ASSERT_TRUE(positionner("PF-Z0030"));
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Delete->isEnabled());
    QTest::mouseClick(w->Cmd_Delete, Qt::LeftButton);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().first(), "Confirmer la suppression");
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-Z0030'"), 0);

    // "&Quit" closes the window with nothing pending.
    w->SST_Onglet->setTab(0);
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

// "A&nnul" of a new pre-invoice shows the pre-invoice shown before it as stored: its own job's
// figures, not the cancelled job's, and no message.
TEST_P(Enreg, AnnulOfANewPreInvoiceShowsTheStoredRecord)
{
    job("Z0040", " ", 1);
    job("Z0041", "P", 1);
    fam->run(2, "UPDATE TAFF SET TAFF_LibOpe = 'Plateau', TAFF_DatCrea = ? WHERE TAFF_Numaff = 'Z0041'",
             {QDate(2029, 6, 3)});
    prefacture("PF-Z0041", "Z0041");
    prefacture("PF-A0204", "A0204"); // its job was deleted
    open();
    ASSERT_TRUE(positionner("PF-Z0041"));
    const QStringList avant{w->CTX_FAC_Numaff->text(), w->CTX_DatAff->text(), w->CTX_Resume->text(),
                            w->CTX_QTEAFF->text(), w->CTX_FAC_MtHT->text()};
    ASSERT_EQ(avant.at(2), "Plateau");
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    choisir("Z0040", false);
    ASSERT_EQ(w->CTX_Resume->text(), "Travaux Z0040");
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-Z0041");
    EXPECT_EQ((QStringList{w->CTX_FAC_Numaff->text(), w->CTX_DatAff->text(), w->CTX_Resume->text(),
                           w->CTX_QTEAFF->text(), w->CTX_FAC_MtHT->text()}),
              avant);
    EXPECT_FALSE(w->DBC_FAC_NumAff->isVisibleTo(w));
    EXPECT_EQ(w->windowTitle(), w->Titre_Fenetre);

    // A pre-invoice whose job is gone: none of the cancelled job's figures stay.
    ASSERT_TRUE(positionner("PF-A0204"));
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    choisir("Z0040", false);
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), "PF-A0204");
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), "A0204");
    for (forms::TextBox *b : {w->CTX_DatAff, w->CTX_NomClient, w->CTX_Resume, w->CTX_QTEAFF, w->CTX_Etat})
        EXPECT_EQ(b->text(), QString()) << b->objectName().toStdString();
    EXPECT_EQ(messages(), QStringList{});
}

INSTANTIER_MOTEURS(Enreg);

} // namespace
