// The composition options panel and the viewing of the stored document of the custom-job
// invoice window, offscreen on the demo family, both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/ffacgen.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ventes.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;

namespace {

class FfacgenOptions : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Db_Appli->execute(
            "DELETE FROM TFAC WHERE TFAC_NumFact IN ('202400019', '202400020', '202400021', '202400023', "
            "'202400005', '202400007', '202400010', '202400011')");
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        // The installation shows no document on the desktop.
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    // The window on the sheet of 202400001, the editable invoice of the cases.
    void ouvrir()
    {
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
        w->Calcul_Totaux = [this] { ++calculs; };
    }
    QList<forms::CheckBox *> cases() const
    {
        return {w->CHK_TFAC_OptTextDevis, w->CHK_TFAC_OptCompo1, w->CHK_TFAC_OptCompo4, w->CHK_TFAC_OptCompo2,
                w->CHK_TFAC_OptCompo3};
    }
    QList<forms::TextBox *> champs() const
    {
        return {w->CTX_OPTTextDevis, w->CTX_Option1, w->CTX_Option4, w->CTX_Option2, w->CTX_Option3};
    }
    // The options as digits, in display order: quote text, technical, commercial, product, valued.
    QString options() const
    {
        QString s;
        for (forms::CheckBox *c : cases())
            s += QString::number(c->value());
        return s;
    }
    void poser(const QString &digits)
    {
        for (int i = 0; i < 5; ++i)
            cases()[i]->setValue(digits[i] == '1' ? 1 : 0);
    }
    QStringList textes() const
    {
        QStringList l;
        for (forms::TextBox *b : champs())
            l << b->text();
        return l;
    }
    // The invoice's document where the composition saves it, holding one line of text.
    QString document(const QString &numero)
    {
        const QString path = ui::Rech_Doc(core::Rep_Fichiers_Appli(), numero.right(7) + ".FAC");
        office::WordObject doc;
        office::GWORD &g = office::Obj_Word();
        EXPECT_TRUE(g.W_CreationObjet(doc));
        g.W_FichierNouveau(doc);
        g.W_Insertion(doc, QString(QStringLiteral("Facture ") + numero));
        EXPECT_TRUE(g.W_FichierEnregistrerSous(doc, path));
        return path;
    }
    // Types a text into a field as the user does: its change mark raised.
    static void taper(forms::TextBox *b, const QString &text)
    {
        b->setText(text);
        b->setDataChanged(true);
    }
    static QByteArray empreinte(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
    int calculs = 0;
};

TEST_P(FfacgenOptions, LeavingAFieldAppliesItsRule)
{
    ouvrir();
    struct Cas {
        int champ; // 0 quote text, 1 technical, 2 commercial, 3 product, 4 valued
        const char *tape;
        const char *options; // afterwards, from "10110" before
        const char *texte;   // the field's text afterwards
        bool refuse;         // "OUI ou NON"
        QMessageBox::StandardButton reponse = QMessageBox::NoButton;
    };
    const Cas table[] = {
        {0, "oui", "10110", "OUI", false},
        {0, "OUI", "10110", "OUI", false},
        {0, "NON", "00110", "NON", false},
        {0, "X", "00110", "X", false},
        {0, "", "00110", "", false},
        // The technical and the commercial detail exclude each other.
        {1, "oui", "11010", "OUI", false},
        {1, "OUI", "11010", "OUI", false},
        {1, "NON", "10110", "NON", false},
        {1, "X", "10110", "X", true},
        {1, "", "10110", "", true},
        {2, "oui", "10110", "OUI", false},
        {2, "OUI", "10110", "OUI", false},
        {2, "NON", "10010", "NON", false},
        {2, "X", "10110", "X", true},
        {2, "", "10110", "", true},
        {3, "oui", "10110", "OUI", false},
        {3, "OUI", "10110", "OUI", false},
        {3, "NON", "10100", "NON", false},
        {3, "X", "10100", "X", false},
        {3, "", "10100", "", false},
        // The valued print recomputes the totals on OK; Cancel turns it off.
        {4, "oui", "10111", "OUI", false, QMessageBox::Ok},
        {4, "OUI", "10111", "OUI", false, QMessageBox::Ok},
        {4, "OUI", "10110", "NON", false, QMessageBox::Cancel},
        {4, "NON", "10110", "NON", false},
        {4, "X", "10110", "X", false},
        {4, "", "10110", "", false},
    };
    for (const Cas &c : table) {
        SCOPED_TRACE(std::to_string(c.champ) + " " + c.tape);
        poser("10110");
        w->Cmd_Options_Click();
        ASSERT_TRUE(w->FRM_Options->isVisible());
        ASSERT_EQ(textes(), QStringList({"OUI", "NON", "OUI", "OUI", "NON"}));
        w->Saisie_Modifiee = false;
        calculs = 0;
        forms::testing::reset();
        if (c.reponse != QMessageBox::NoButton)
            forms::testing::queueAnswer(c.reponse);
        forms::TextBox *champ = champs()[c.champ];
        ui::Donner_Focus(champ);
        taper(champ, QString::fromUtf8(c.tape));
        w->Option_LostFocus(champ);
        EXPECT_EQ(options(), QString::fromUtf8(c.options));
        EXPECT_EQ(champ->text(), QString::fromUtf8(c.texte));
        EXPECT_TRUE(w->Saisie_Modifiee);
        QStringList messages;
        if (c.refuse)
            messages << "OUI ou NON";
        if (c.reponse != QMessageBox::NoButton)
            messages << "Attention : le total facture va être recalculé en fonction des lignes détail";
        EXPECT_EQ(forms::testing::shownMessages(), messages);
        EXPECT_EQ(calculs, c.reponse == QMessageBox::Ok ? 1 : 0);
        if (c.refuse) {
            EXPECT_EQ(QApplication::focusWidget(), champ);
            EXPECT_EQ(champ->selectedText(), champ->text());
        }
        // "OUI" to one detail shows "NON" in the other.
        if (c.champ == 1 && QString::fromUtf8(c.texte) == "OUI") {
            EXPECT_EQ(w->CTX_Option4->text(), "NON");
        }
    }
}

TEST_P(FfacgenOptions, OnlyTypingCounts)
{
    ouvrir();
    poser("11011");
    w->Cmd_Options_Click();
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_OPTTextDevis);
    // Tabbing through the filled fields, the valued print on "OUI" included: no question, no
    // change of the invoice. Both details stored on are left so.
    w->Saisie_Modifiee = false;
    for (forms::TextBox *b : champs())
        w->Option_LostFocus(b);
    EXPECT_FALSE(w->Saisie_Modifiee);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(calculs, 0);
    EXPECT_EQ(options(), "11011");
    // Once an answer is accepted, leaving the field again asks nothing more; a refused one is
    // refused again.
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CTX_Option3->setText("non");
    w->Option_LostFocus(w->CTX_Option3);
    w->CTX_Option3->setText("OUI");
    w->Option_LostFocus(w->CTX_Option3);
    w->Option_LostFocus(w->CTX_Option3);
    EXPECT_EQ(calculs, 1);
    w->CTX_Option2->setText("?");
    w->Option_LostFocus(w->CTX_Option2);
    w->CTX_Option1->setText("peut-être");
    w->Option_LostFocus(w->CTX_Option1);
    w->Option_LostFocus(w->CTX_Option1);
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList({"Attention : le total facture va être recalculé en fonction des lignes détail",
                           "OUI ou NON", "OUI ou NON"}));
    EXPECT_EQ(w->CTX_Option1->text(), "PEU");
}

TEST_P(FfacgenOptions, EnterCyclesAndTheCloseButton)
{
    ouvrir();
    w->Cmd_Options_Click();
    const QList<forms::TextBox *> l = champs();
    for (int i = 0; i < l.size(); ++i) {
        ASSERT_TRUE(ui::Donner_Focus(l[i]));
        QTest::keyClick(l[i], Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), l[(i + 1) % l.size()])
            << i << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "")
            << l[0]->isReadOnly() << l[0]->isEnabled();
        // The text is selected on entry: what is typed replaces it.
        EXPECT_EQ(l[(i + 1) % l.size()]->selectedText(), l[(i + 1) % l.size()]->text());
    }
    int key = 'A';
    w->Option_KeyDown(l[0], &key);
    EXPECT_EQ(key, 'A');
    ASSERT_TRUE(ui::Donner_Focus(l[0]));
    QTest::keyClicks(l[0], "oui1");
    EXPECT_EQ(l[0]->text(), "oui"); // three characters at most
    // The close bar lies along the panel's bottom edge; Escape on its button closes the panel.
    EXPECT_EQ(w->Frm_boutons_FermerOptions->geometry().bottom(), w->FRM_Options->height() - 1);
    EXPECT_EQ(w->Frm_boutons_FermerOptions->width(), w->FRM_Options->width());
    EXPECT_EQ(w->Cmd_FermerOption->text(), "&Fermer");
    EXPECT_EQ(w->Cmd_FermerOption->toolTip(), "Fermer la fenêtre");
    ASSERT_TRUE(ui::Donner_Focus(w->Cmd_FermerOption));
    QTest::keyClick(w->Cmd_FermerOption, Qt::Key_Escape);
    EXPECT_FALSE(w->FRM_Options->isVisible());
    w->Cmd_Options_Click();
    QTest::mouseClick(w->Cmd_FermerOption, Qt::LeftButton);
    EXPECT_FALSE(w->FRM_Options->isVisible());
}

TEST_P(FfacgenOptions, NotOnTheListNorWhileCreating)
{
    ouvrir();
    w->SST_Onglet->setTab(0);
    w->Cmd_Options_Click();
    EXPECT_FALSE(w->FRM_Options->isVisible());
    EXPECT_TRUE(w->DBG_Liste->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == w->DBG_Liste);
    w->SST_Onglet->setTab(1);
    w->Mode_Creation = true;
    w->Cmd_Options_Click();
    EXPECT_FALSE(w->FRM_Options->isVisible());
    // Leaving a field only puts its text in capitals.
    poser("00000");
    w->Saisie_Modifiee = false;
    taper(w->CTX_Option2, "oui");
    w->Option_LostFocus(w->CTX_Option2);
    EXPECT_EQ(w->CTX_Option2->text(), "OUI");
    EXPECT_EQ(options(), "00000");
    EXPECT_FALSE(w->Saisie_Modifiee);
    w->Mode_Creation = false;
}

TEST_P(FfacgenOptions, KeptForTheInvoiceSaveDroppedByItsCancel)
{
    ouvrir();
    const auto stockees = [] {
        auto rs = ctx().Db_Appli->openRecordset("SELECT TFAC_OptTextDevis, TFAC_OptCompo1, TFAC_OptCompo4, "
                                                "TFAC_OptCompo2, TFAC_OptCompo3 FROM TFAC "
                                                "WHERE TFAC_NumFact = '202400001'",
                                                {}, db::OpenMode::ReadOnly);
        QString s;
        for (int i = 0; i < 5; ++i)
            s += rs->value(i).toBool() ? '1' : '0';
        return s;
    };
    const QString avant = stockees();
    EXPECT_EQ(options(), avant);
    w->Cmd_Options_Click();
    w->CTX_Option2->setText(avant[3] == '1' ? "NON" : "OUI");
    w->Option_LostFocus(w->CTX_Option2);
    EXPECT_NE(options(), avant);
    w->Cmd_Annul_Click();
    EXPECT_EQ(options(), avant);
    EXPECT_EQ(stockees(), avant);
    // The panel stays open with its texts; a new opening shows the stored options again.
    EXPECT_TRUE(w->FRM_Options->isVisible());
    w->Cmd_Options_Click();
    taper(w->CTX_Option1, "OUI");
    w->Option_LostFocus(w->CTX_Option1);
    // What the invoice's save writes: the bound check boxes, changed.
    EXPECT_TRUE(w->DBD_FAC->isDirty());
    EXPECT_EQ(options()[1], '1');
    EXPECT_EQ(options()[2], '0');
    const char *champsTfac[] = {"TFAC_OptTextDevis", "TFAC_OptCompo1", "TFAC_OptCompo4", "TFAC_OptCompo2",
                                "TFAC_OptCompo3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cases()[i]->dataField(), champsTfac[i]);
}

TEST_P(FfacgenOptions, AForcedTotalTurnsTheValuedPrintOff)
{
    ouvrir();
    ASSERT_TRUE(w->Fiche_Modifiable);
    poser("00001");
    w->Cmd_Options_Click();
    ASSERT_EQ(w->CTX_Option3->text(), "OUI");
    w->CTX_TotHT->setText("1000");
    w->CTX_TotHT->setDataChanged(true);
    w->CTX_TotHT_LostFocus();
    EXPECT_EQ(w->CTX_Option3->text(), "NON");
    EXPECT_EQ(w->CHK_TFAC_OptCompo3->value(), 0);
    // The field says what is stored: leaving it asks nothing.
    forms::testing::reset();
    w->Option_LostFocus(w->CTX_Option3);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST_P(FfacgenOptions, ViewingTheStoredDocument)
{
    ouvrir();
    EXPECT_TRUE(w->Cmd_Voir->isEnabled());
    EXPECT_TRUE(w->Cmd_Options->isEnabled());
    // Never composed.
    w->Cmd_Voir_Click();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList({"L'édition de la facture n'a pas été effectuée."}));
    EXPECT_FALSE(w->App_Word);
    // An empty number: nothing at all.
    forms::testing::reset();
    const QString numero = w->CTX_FAC_NumFact->text();
    w->CTX_FAC_NumFact->setText("  ");
    w->Cmd_Voir_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_FALSE(w->App_Word);
    // A number of 7 characters or fewer names the file whole, a longer one by its last 7.
    for (const QString &n : {numero, QStringLiteral("FA2400042")}) {
        SCOPED_TRACE(n.toStdString());
        const QString path = document(n);
        w->CTX_FAC_NumFact->setText(n);
        w->Cmd_Voir_Click();
        ASSERT_TRUE(w->App_Word && w->App_Word->hasActiveDocument());
        EXPECT_EQ(w->App_Word->activeDocument()->fullName(), path);
        EXPECT_FALSE(w->App_Word->activeDocument()->isReadOnly());
        EXPECT_TRUE(w->App_Word->visible);
    }
    // A second click starts another application.
    const office::WordApplication *premier = w->App_Word.get();
    w->Cmd_Voir_Click();
    EXPECT_NE(w->App_Word.get(), premier);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    // A word processor that cannot be started ends the click with the trap message.
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte),
                     QStringLiteral("/nonexistent/wordprocessor"));
    w->Cmd_Voir_Click();
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Proc. FFACGEN/Cmd_Voir_click : ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(" (429)")) << messages[0].toStdString();
    w->CTX_FAC_NumFact->setText(numero);
}

TEST_P(FfacgenOptions, AReadOnlyProfileViewsACopy)
{
    band->menuItem("M_FACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    ouvrir();
    ASSERT_EQ(w->Niveau_Acces, 1);
    EXPECT_FALSE(w->Cmd_Options->isEnabled());
    EXPECT_TRUE(w->Cmd_Voir->isEnabled());
    const QString path = document(w->CTX_FAC_NumFact->text());
    const QByteArray avant = empreinte(path);
    w->Cmd_Voir_Click();
    ASSERT_TRUE(w->App_Word && w->App_Word->hasActiveDocument());
    word::Document *doc = w->App_Word->activeDocument();
    EXPECT_TRUE(doc->isReadOnly());
    EXPECT_NE(doc->fullName(), path);
    EXPECT_FALSE(QFileInfo(doc->fullName()).permissions() & QFileDevice::WriteOwner);
    // Whatever is done to what is shown, the stored document is the same.
    office::Obj_Word().W_Insertion(w->App_Word, QStringLiteral("changé"));
    office::Obj_Word().W_FichierEnregistrer(w->App_Word);
    EXPECT_EQ(empreinte(path), avant);
    // The panel cannot change anything either.
    const QString options = QString::number(w->CHK_TFAC_OptCompo2->value());
    taper(w->CTX_Option2, "OUI");
    w->Option_LostFocus(w->CTX_Option2);
    EXPECT_EQ(QString::number(w->CHK_TFAC_OptCompo2->value()), options);
}

INSTANTIER_MOTEURS(FfacgenOptions);

} // namespace
