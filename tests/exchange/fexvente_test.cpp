// FEXVENTE offscreen on a demo family, on both engines: the window as it loads (its caption, the
// sequence items by the parameters, the export definitions only), its checks and keys, the run
// pressed on its button, and the band's item opening it, closed by Escape or the quit button.
#include "core/context.h"
#include "core/reglages.h"
#include "core/services.h"
#include "db/database.h"
#include "exchange/fexvente.h"
#include "forms/boundwidgets.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/values.h"
#include "modal.h"
#include "testsupport.h"
#include "ventes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using core::ctx;
using exchange::FEXVENTE;

namespace {

class Fexvente : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        ouvrir();
    }
    void TearDown() override
    {
        delete w.data();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().ParamG_SeqFac2 = ctx().ParamG_SeqFac3 = 0;
    }
    void ouvrir()
    {
        delete w.data();
        w = new FEXVENTE;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types `texte` into the field and leaves it by Tab.
    void saisir(QWidget *champ, const QString &texte)
    {
        champ->setFocus();
        auto *l = qobject_cast<QLineEdit *>(champ);
        if (l)
            l->clear();
        // Letters beyond ASCII are not typed by the test library: put in as a paste would.
        bool ascii = true;
        for (const QChar c : texte)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii || !l)
            QTest::keyClicks(champ, texte);
        else
            l->insert(texte);
        QTest::keyClick(champ, Qt::Key_Tab);
        QApplication::processEvents();
    }

    std::unique_ptr<VentesFamily> fam;
    QPointer<FEXVENTE> w;
};

TEST_P(Fexvente, AsItLoads)
{
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Extraction pour livre de vente" + QString(17, ' ')));
    EXPECT_EQ(w->Label1(0)->text(), "Export factures et nouveaux clients");
    // The export definitions only, by label.
    QStringList libelles;
    for (int i = 0; i < w->DBC_Factures->rowCount(); ++i)
        libelles << w->DBC_Factures->columnText(i, 0);
    EXPECT_EQ(libelles, (QStringList{"Clients pour la comptabilité", "Écritures des ventes"}));
    EXPECT_EQ(w->DBC_Client->rowCount(), 2);
    for (QWidget *vide : {static_cast<QWidget *>(w->CTX_DATDEB), static_cast<QWidget *>(w->CTX_DATFIN)})
        EXPECT_EQ(qobject_cast<QLineEdit *>(vide)->text(), "");
    EXPECT_FALSE(w->Chk_force->isChecked());
    EXPECT_FALSE(w->Chk_AffichTXT->isChecked());

    // The sequence items by the parameters.
    struct Cas {
        qint32 seq2, seq3;
        QStringList items; // empty: hidden
    };
    for (const Cas &c : {Cas{0, 0, {}}, Cas{501, 0, {"1", "2"}}, Cas{501, 801, {"1", "2", "3"}}}) {
        SCOPED_TRACE(c.seq2);
        ctx().ParamG_SeqFac2 = c.seq2;
        ctx().ParamG_SeqFac3 = c.seq3;
        ouvrir();
        EXPECT_EQ(w->BXC_SEQ->isVisible(), !c.items.isEmpty());
        EXPECT_EQ(w->CTL_Seq->isVisible(), !c.items.isEmpty());
        QStringList items;
        for (int i = 0; i < w->BXC_SEQ->count(); ++i)
            items << w->BXC_SEQ->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(w->BXC_SEQ->currentText(), "");
    }
}

TEST_P(Fexvente, TheDateAndDefinitionChecks)
{
    struct Cas {
        QString tape;
        bool picker;
        QString reste;
        QStringList messages;
    };
    const QList<Cas> cas = {
        {"", false, "", {}},
        {"5/1/26", false, "05/01/2026", {}},
        {"31/02/2026", false, "31/02/2026", {"Date incorrecte."}},
        {"31/0", false, "31/0", {"Date incorrecte."}},
        {"31/02/2026", true, "31/02/2026", {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.tape.toStdString());
        forms::testing::reset();
        ctx().Calendrier_Actif = c.picker;
        if (!c.messages.isEmpty())
            forms::testing::queueAnswer(QMessageBox::Ok);
        saisir(w->CTX_DATDEB, c.tape);
        EXPECT_EQ(w->CTX_DATDEB->text(), c.reste);
        EXPECT_EQ(forms::testing::shownMessages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), w->CTX_DATDEB);
        }
    }
    ctx().Calendrier_Actif = false;

    // A label no definition bears empties the combo and keeps the number; a known one sets it.
    saisir(w->DBC_Factures->lineEdit(), "Écritures des ventes");
    EXPECT_EQ(w->NumDef_Factures, 3);
    const int beeps = forms::beepCount();
    saisir(w->DBC_Factures->lineEdit(), "Inconnu");
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(w->DBC_Factures->currentText(), "");
    EXPECT_EQ(w->NumDef_Factures, 3);
    // An import definition is not offered.
    saisir(w->DBC_Client->lineEdit(), "Import des comptes de ventes");
    EXPECT_EQ(w->DBC_Client->currentText(), "");
    EXPECT_EQ(w->NumDef_Client, 0);
}

TEST_P(Fexvente, EnterMovesOnAndF4OpensThePicker)
{
    w->CTX_DATDEB->setFocus();
    QTest::keyClick(w->CTX_DATDEB, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_DATFIN);
    w->Chk_AffichTXT->setFocus();
    QTest::keyClick(w->Chk_AffichTXT, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(w->Chk_AffichTXT->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Ok);

    int ouverts = 0;
    bool actif = false;
    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        actif = ctx().Calendrier_Actif;
        d->reject();
    });
    w->CTX_DATFIN->setFocus();
    QTest::keyClick(w->CTX_DATFIN, Qt::Key_F4);
    EXPECT_EQ(ouverts, 1);
    EXPECT_TRUE(actif);
    ctx().Calendrier_Actif = false;
    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        d->reject();
    });
    QTest::mouseClick(w->Cmd_Cal_DatDeb, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ouverts, 2, 5000);
    EXPECT_EQ(w->focusWidget(), w->CTX_DATDEB);
    ctx().Calendrier_Actif = false;
}

TEST_P(Fexvente, TheRunPressedOnItsButton)
{
    // A missing input: a beep and the focus on it, nothing run.
    const int beeps = forms::beepCount();
    saisir(w->CTX_DATDEB, "01/01/2030");
    QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_DATFIN);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());

    // A period without invoices: the customer file all the same, nothing treated.
    saisir(w->CTX_DATFIN, "31/01/2030");
    saisir(w->DBC_Factures->lineEdit(), "Écritures des ventes");
    saisir(w->DBC_Client->lineEdit(), "Clients pour la comptabilité");
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"Aucune facture à traiter sur cette période", "Traitement terminé."}));
    EXPECT_EQ(w->CTX_CTRFAC->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Quitter);
    EXPECT_TRUE(QFile::exists(fam->root() + "export/CLIENTS.TXT"));

    // Read-only: the run is refused before anything is done.
    forms::testing::reset();
    forms::setWindowAccess(w, 1);
    w->CTX_CTRFAC->clear();
    QFile::remove(fam->root() + "export/CLIENTS.TXT");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
    EXPECT_EQ(w->CTX_CTRFAC->text(), "");
    EXPECT_FALSE(QFile::exists(fam->root() + "export/CLIENTS.TXT"));
    EXPECT_FALSE(forms::testing::shownMessages().contains("Traitement terminé."));
}

// An invoice of an open period (this test's own) extracted through the window: the accounting file
// written and shown in the text editor of the settings, given the file's path as its one argument,
// the invoice marked.
TEST_P(Fexvente, TheRunWritesTheFileMarksTheInvoiceAndShowsTheFile)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("UPDATE TPAR SET TPAR_ImputESC = '665000'");
    ctx().ParamG_ImputESC = "665000";
    d.execute(
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, TFAC_TypAff, TFAC_TxESC, "
        "TFAC_FRAISTRANSP, TFAC_MtHT, TFAC_MtTVA, TFAC_ImputDef, TFAC_CodTVA, TFAC_ModRegl) "
        "SELECT '203000001', TCLI_Code, ?, '', '***', 0, 0, 100, 20, '706000', '1', 'CHQ' FROM TCLI "
        "ORDER BY TCLI_Code LIMIT 1",
        {QDate(2030, 1, 10)});
    testsupport::TempDir bin;
    const QString editeur = bin.file("editeur");
    {
        QFile script(editeur);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                     "mv \"$0.tmp\" \"$0.lance\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    core::setReglage(exchange::cleEditeurTexte, editeur);
    saisir(w->CTX_DATDEB, "01/01/2030");
    saisir(w->CTX_DATFIN, "31/01/2030");
    saisir(w->DBC_Factures->lineEdit(), "Écritures des ventes");
    saisir(w->DBC_Client->lineEdit(), "Clients pour la comptabilité");
    QTest::mouseClick(w->Chk_AffichTXT, Qt::LeftButton);
    ASSERT_TRUE(w->Chk_AffichTXT->isChecked());
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Traitement terminé."});
    EXPECT_EQ(w->CTX_CTRFAC->text(), "1");
    const QString chemin = fam->root() + "export/VENTES.TXT";
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 3); // the sale, its VAT and the customer
    EXPECT_TRUE(d.scalar("SELECT TFAC_EXPORTE FROM TFAC WHERE TFAC_NumFact = '203000001'").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(editeur + ".lance"), 5000);
    QFile lance(editeur + ".lance");
    ASSERT_TRUE(lance.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(lance.readAll()), chemin + "\n");
    core::setReglage(exchange::cleEditeurTexte, QVariant());
}

TEST_P(Fexvente, TheBandOpensItAndEscapeOrTheQuitButtonClosesIt)
{
    delete w.data();
    exchange::installExchangeServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_EXTRVENTES"));
    bool vue = false;
    testsupport::whenModal<FEXVENTE>([&](FEXVENTE *f) {
        vue = true;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    core::services().menuActions.value("M_EXTRVENTES")();
    EXPECT_TRUE(vue);
    testsupport::whenModal<FEXVENTE>([](FEXVENTE *f) { QTest::mouseClick(f->Cmd_Quitter, Qt::LeftButton); });
    core::services().menuActions.value("M_EXTRVENTES")();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FEXVENTE *>(t) && t->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, Fexvente, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
