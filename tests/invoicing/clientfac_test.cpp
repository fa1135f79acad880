// The customer, sales rep and statistics fields of the custom-job invoice window offscreen on
// the demo family, both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/ffacgen.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;

namespace {

class FfacgenClient : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        db::Database &d = *ctx().Db_Appli;
        retirerFacturesAnnexes(d);
        // Customers of the cases: not validated, validation Null, terms absent and no mode.
        const QVariantList clients[] = {{"NONVALIDE", false, "30F", "CHQ"},
                                        {"NULLVALID", QVariant(), "45N", "VIR"},
                                        {"SANSMODE", true, "INCONNU", QVariant()}};
        for (const QVariantList &c : clients)
            d.execute("INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_Valide, TCLI_CondPaie, TCLI_ModPaie) "
                      "VALUES (?, 'Client', ?, ?, ?)",
                      {c[0], c[1], c[2], c[3]});
        d.execute("UPDATE TCLI SET TCLI_Valide = ?, TCLI_CondPaie = '30F', TCLI_ModPaie = 'VIR' "
                  "WHERE TCLI_CODE = 'TRANS02'",
                  {true});
        d.execute("INSERT INTO TSTAT3 (TSTAT3_CODE, TSTAT3_LIBELLE, TSTAT3_PERE) VALUES ('ISO', 'Isotherme', 'FRI')");
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == "202400001")
                w->DBD_FAC->moveTo(row - 1);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
        ASSERT_EQ(w->CTX_FAC_NumFact->text(), "202400001");
        ASSERT_TRUE(w->Fiche_Modifiable);
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }
    int touche(int code)
    {
        w->CTX_FAC_CodCli_KeyDown(&code);
        return code;
    }
    QString premierClient() const
    {
        return ctx().Db_Appli->scalar("SELECT MIN(TCLI_CODE) FROM TCLI").toString();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

TEST_P(FfacgenClient, TheSearchOnEnterAndF4)
{
    struct Cas {
        const char *cas, *saisi;
        int touche;
        bool liste;
        QString courant; // the list's customer when shown
    };
    const Cas cas[] = {
        {"a code exactly", "TRANS02", forms::KeyReturn, false, {}},
        {"the start of one", "TR", forms::KeyReturn, true, "TRANS02"},
        {"past the last", "ZZZZZZ", forms::KeyReturn, true, premierClient()},
        {"F4", "TR", forms::KeyF4, true, premierClient()}, // the list as it was left
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        forms::testing::reset();
        w->FRM_CLI->hide();
        w->CTX_FAC_CodCli->setFocus();
        w->CTX_FAC_CodCli->setText(c.saisi);
        EXPECT_EQ(touche(c.touche), 0);
        QApplication::processEvents();
        EXPECT_EQ(w->FRM_CLI->isVisible(), c.liste);
        if (c.liste) {
            EXPECT_EQ(w->DBD_CLI->value("TCLI_CODE").toString(), c.courant);
            EXPECT_TRUE(w->DBG_CLI->hasFocus());
        }
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
    // A code with a quote reaches the search as a value.
    w->FRM_CLI->hide();
    w->CTX_FAC_CodCli->setText("O'");
    touche(forms::KeyReturn);
    EXPECT_TRUE(w->FRM_CLI->isVisible());
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // Other keys pass; a read-only invoice searches nothing.
    EXPECT_EQ(touche('A'), 'A');
    w->FRM_CLI->hide();
    w->Etat_Fiche(false);
    EXPECT_EQ(touche(forms::KeyF4), forms::KeyF4);
    EXPECT_FALSE(w->FRM_CLI->isVisible());
}

TEST_P(FfacgenClient, LeavingTheCodeTakesTheTermsAndMode)
{
    const core::Context &c = ctx();
    struct Cas {
        const char *cas, *code;
        bool change;
        const char *message;
        QString condPaie, modRegl, libCond;
    };
    const Cas cas[] = {
        {"unknown", "PERSONNE", true, "Client inconnu", "CPT", "CHQ", {}},
        {"not validated", "NONVALIDE", true, "Ce client n'est pas validé !", "CPT", "CHQ", {}},
        {"a Null validation", "NULLVALID", true, nullptr, "45N", "VIR", {}},
        {"terms absent, no mode", "SANSMODE", true, nullptr, "INCONNU", "", c.Tab_TCDP_libelle.value(0)},
        {"left unchanged", "TRANS02", false, nullptr, "INCONNU", "", c.Tab_TCDP_libelle.value(0)},
        {"validated", "TRANS02", true, nullptr, "30F", "VIR", {}},
    };
    w->Code_CondPaie = "CPT";
    w->Code_ModRegl = "CHQ";
    for (const Cas &x : cas) {
        SCOPED_TRACE(x.cas);
        forms::testing::reset();
        w->Saisie_Modifiee = false;
        w->CTX_FAC_CodCli->setText(x.code);
        w->CTX_FAC_CodCli->setDataChanged(x.change);
        w->CTX_FAC_CodCli_LostFocus();
        EXPECT_EQ(forms::testing::shownMessages(), x.message ? QStringList({x.message}) : QStringList());
        EXPECT_EQ(w->Code_CondPaie, x.condPaie);
        EXPECT_EQ(w->Code_ModRegl, x.modRegl);
        const QString lib = x.libCond.isEmpty()
                                ? c.Tab_TCDP_libelle.value(int(c.Tab_TCDP_CODE.indexOf(x.condPaie)))
                                : x.libCond;
        EXPECT_EQ(w->CTX_CondPaie->text(), lib);
        EXPECT_EQ(w->Saisie_Modifiee, x.change && !x.message);
    }
    // While the list is shown, leaving does nothing.
    w->Afficher_Liste_Clients();
    w->CTX_FAC_CodCli->setText("NULLVALID");
    w->CTX_FAC_CodCli_LostFocus();
    EXPECT_EQ(w->Code_CondPaie, "30F");
}

TEST_P(FfacgenClient, ThePickListKeys)
{
    w->CTX_FAC_CodCli->setText("TR");
    int k = forms::KeyReturn;
    w->CTX_FAC_CodCli_KeyDown(&k);
    ASSERT_TRUE(w->FRM_CLI->isVisible());
    // Enter takes the row's customer, which the leaving of the field then copies.
    k = forms::KeyReturn;
    w->DBG_CLI_KeyDown(&k);
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(w->FRM_CLI->isVisible());
    EXPECT_EQ(w->CTX_FAC_CodCli->text(), "TRANS02");
    w->CTX_FAC_CodCli_LostFocus();
    EXPECT_EQ(w->Code_CondPaie, "30F");
    // Escape and the close button hide it, the code kept.
    for (int way = 0; way < 2; ++way) {
        w->Afficher_Liste_Clients();
        if (way == 0) {
            k = forms::KeyEscape;
            w->DBG_CLI_KeyDown(&k);
        } else {
            w->Cmd_Fermer_Kestrin_Click();
        }
        EXPECT_FALSE(w->FRM_CLI->isVisible());
        EXPECT_EQ(w->CTX_FAC_CodCli->text(), "TRANS02");
    }
}

TEST_P(FfacgenClient, TheStatisticsCascadeAndTheSalesRep)
{
    const auto choisir = [](forms::MultiColumnCombo *combo, const QString &code) {
        for (int row = 0; row < combo->rowCount(); ++row)
            if (combo->columnText(row, 0) == code)
                combo->setListIndex(row);
    };
    const auto code = [](forms::MultiColumnCombo *combo) {
        return combo->listIndex() < 0 ? QString() : combo->columnText(combo->listIndex(), 0);
    };
    w->DBD_Stat3->refresh();
    w->DBC_Stat3->clearRows();
    w->DBC_Stat3->fill(*w->DBD_Stat3->recordset(), {"TSTAT3_CODE", "TSTAT3_LIBELLE", "TSTAT3_PERE"});
    // Under a parent: the second and third emptied when the first changes.
    choisir(w->DBC_Stat1, "CAR");
    choisir(w->DBC_Stat2, "FRI");
    choisir(w->DBC_Stat3, "ISO");
    choisir(w->DBC_Stat1, "EQU");
    EXPECT_EQ(code(w->DBC_Stat2), "");
    EXPECT_EQ(code(w->DBC_Stat3), "");
    // Under "*": kept.
    choisir(w->DBC_Stat2, "DIV");
    choisir(w->DBC_Stat3, "NEUF");
    choisir(w->DBC_Stat1, "CAR");
    EXPECT_EQ(code(w->DBC_Stat2), "DIV");
    EXPECT_EQ(code(w->DBC_Stat3), "NEUF");
    // The second changed empties a third under a parent.
    choisir(w->DBC_Stat2, "FRI");
    choisir(w->DBC_Stat3, "ISO");
    choisir(w->DBC_Stat2, "DIV");
    EXPECT_EQ(code(w->DBC_Stat3), "");
    // The list of the second under the first's code or "*" while it has the focus.
    w->DBC_Stat1->setListIndex(-1);
    choisir(w->DBC_Stat1, "EQU");
    w->DBC_Stat2_GotFocus();
    QStringList codes;
    for (int row = 0; row < w->DBC_Stat2->rowCount(); ++row)
        codes << w->DBC_Stat2->columnText(row, 0);
    EXPECT_EQ(codes, QStringList({"DIV"}));
    w->DBC_Stat2_LostFocus();
    EXPECT_EQ(w->DBC_Stat2->rowCount(), 2);

    // The sales rep: their code and the list of names share one row, under its caption.
    w->SST_Onglet->setTab(1);
    QApplication::processEvents();
    const int ligne = w->BXC_CAL->mapTo(w, w->BXC_CAL->rect().center()).y();
    EXPECT_LE(std::abs(w->CTX_FAC_CAL->mapTo(w, w->CTX_FAC_CAL->rect().center()).y() - ligne), 4);
    QStringList legendes;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && std::abs(l->mapTo(w, l->rect().center()).y() - ligne) <= 4 &&
            l->mapTo(w, QPoint(0, 0)).x() < w->CTX_FAC_CAL->mapTo(w, QPoint(0, 0)).x())
            legendes << l->text();
    EXPECT_EQ(legendes, QStringList{"Commercial"});
    // The code shows its name, the name chosen gives its code.
    const int jd = int(ctx().Tab_TCAL_CODE.indexOf("JD"));
    ASSERT_GE(jd, 0);
    w->CTX_FAC_CAL->setText("JD");
    EXPECT_EQ(w->BXC_CAL->currentIndex(), jd);
    w->CTX_FAC_CAL->setText("");
    EXPECT_EQ(w->BXC_CAL->currentIndex(), -1);
    w->BXC_CAL->setFocus();
    w->BXC_CAL->setCurrentIndex(jd);
    Q_EMIT w->BXC_CAL->activated(jd);
    w->CTX_FAC_CodCli->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->CTX_FAC_CAL->text(), "JD");
}

INSTANTIER_MOTEURS(FfacgenClient);

} // namespace
