// The custom-job window offscreen on a demo family: the units of a job (quantity changes, the
// unit grid's date checks and its rows as the save writes them, read-only access), the vehicle
// file (filing, look-up, the list's choice), the free fields (layout, conversions, look-ups with
// and without the look-up base) and the certificate hand-off.
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "desktop/twips.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "jobs/faff.h"
#include "jobs/kestrin.h"
#include "jobs/unites.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

using core::ctx;
using jobs::FAFF;
using namespace jobs;

namespace {

struct Fenetre : FenetreFaff {
    using FenetreFaff::FenetreFaff;
    void quantite(const QString &texte)
    {
        w->CTX_TAFF_QTE->setText(texte);
        w->CTX_TAFF_QTE_LostFocus();
    }
    // "unit:registration" of the grid's visible rows.
    QStringList unites()
    {
        QStringList r;
        for (int row : w->lignesUnitesVisibles())
            if (w->DBG_Detail->rowHasData(row))
                r << w->DBG_Detail->cellText(row, ColNumSeq) + ':' + w->DBG_Detail->cellText(row, ColIdent);
        return r;
    }
    QStringList stockees(const QString &numero)
    {
        QStringList r;
        auto rs = appli().openRecordset("SELECT * FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? ORDER BY "
                                        "TAFF_DETAIL_NumSeq",
                                        {numero});
        for (; !rs->eof(); rs->moveNext())
            r << rs->value("TAFF_DETAIL_NumSeq").toString() + ':' +
                     rs->value("TAFF_DETAIL_Ident").toString() + ':' +
                     (rs->value("TAFF_DETAIL_DatSortieEff").isNull() ? "null" : "date") + ':' +
                     (rs->value("TAFF_DETAIL_Destocke").toBool() ? "S" : "-");
        return r;
    }
};

} // namespace

TEST(FaffUnites, TheGridHasItsEightColumnsAndTheSingleFieldsGiveWay)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    EXPECT_EQ(w.DBG_Detail->maxCols(), 8);
    EXPECT_TRUE(w.DBG_Detail->colHidden(ColNumaff));
    EXPECT_TRUE(w.DBG_Detail->columnLocked(ColNumFact));
    f.fiche("A0109");
    EXPECT_TRUE(w.FRM_Detail->isVisible());
    EXPECT_FALSE(w.CTX_AFF_Immatr->isVisible());
    EXPECT_EQ(f.unites(), (QStringList{"1:GH-100-AA", "2:GH-101-AA", "3:GH-102-AA"}));
    EXPECT_EQ(w.DBG_Detail->cellBorder(1, ColDatLivrPrev), QColor(255, 0, 0));
    f.fiche("A0101");
    EXPECT_FALSE(w.FRM_Detail->isVisible());
    EXPECT_TRUE(w.CTX_AFF_Immatr->isVisible());
}

TEST(FaffUnites, QuantityChangesOnTheWindow)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0101");
    // One becomes three: unit 1 carries the job's vehicle.
    f.quantite("3");
    EXPECT_TRUE(w.FRM_Detail->isVisible());
    EXPECT_EQ(f.unites(), (QStringList{"1:AB-123-CD", "2:", "3:"}));
    EXPECT_TRUE(w.DBG_Detail->changeMade());
    // Back to one, cancelled: three again, nothing lost.
    forms::testing::queueAnswer(QMessageBox::Cancel);
    f.quantite("1");
    EXPECT_EQ(w.CTX_TAFF_QTE->text(), "1"); // the stored quantity is 1: nothing asked, one unit
    f.messages();
    // A stored job of three units.
    w.Cmd_Annul_Click();
    f.fiche("A0109");
    forms::testing::queueAnswer(QMessageBox::Cancel);
    f.quantite("1");
    EXPECT_EQ(w.CTX_TAFF_QTE->text(), "3");
    EXPECT_EQ(f.unites().size(), 3);
    EXPECT_EQ(f.messages(), QStringList{"Attention : Les données détaillées saisies vont être perdues !!"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.quantite("2");
    EXPECT_EQ(f.unites(), (QStringList{"1:GH-100-AA", "2:GH-101-AA"}));
    // More than 99 units would not fit the two-digit unit numbers.
    f.quantite("100");
    EXPECT_EQ(f.messages().value(1), "Quantité incorrecte");
    f.quantite("");
    EXPECT_EQ(f.messages(), QStringList{"La quantité est obligatoire"});
    // Cancel brings the stored units back.
    w.CTX_TAFF_QTE->setText("3");
    w.Cmd_Annul_Click();
    EXPECT_EQ(f.unites().size(), 3);
}

TEST(FaffUnites, TheSaveWritesTheUnitsByTheirIdentity)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.appli().execute("UPDATE TAFF_DETAIL SET TAFF_DETAIL_Destocke = ?, TAFF_DETAIL_DatSortieEff = ? WHERE "
                      "TAFF_DETAIL_NumSeq = 1",
                      {true, QDate(2024, 6, 5)});
    f.fiche("A0109");
    // The exit date erased, the last unit's registration erased.
    w.DBG_Detail->setCellText(1, ColDatSortieEff, QString());
    w.DBG_Detail->markRow(1);
    w.DBG_Detail->setCellText(3, ColIdent, QString());
    w.DBG_Detail->markRow(3);
    {
        db::Transaction t(f.appli());
        w.Enregistrer_Unites("A0109");
        t.commit();
    }
    // Unit 3 is dropped, unit 1 keeps its issued mark and has no exit date.
    EXPECT_EQ(f.stockees("A0109"), (QStringList{"1:GH-100-AA:null:S", "2:GH-101-AA:null:-"}));
    EXPECT_FALSE(w.DBG_Detail->changeMade());
    // A new job's units take its number.
    w.Cmd_ADD_Click();
    f.quantite("2");
    w.DBG_Detail->setCellText(1, ColIdent, "NEW-00001");
    w.DBG_Detail->setCellText(2, ColIdent, "NEW-00002");
    w.Enregistrer_Unites("A0999");
    EXPECT_EQ(f.stockees("A0999"), (QStringList{"1:NEW-00001:null:-", "2:NEW-00002:null:-"}));
}

TEST(FaffUnites, DateCellsAndReadOnlyAccess)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0109");
    w.DBG_Detail->setCellText(1, ColDatLivrPrev, "14/01/2024");
    bool cancel = false;
    w.DBG_Detail_LeaveCell(1, ColDatLivrPrev, 1, ColDatSortieEff, &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(f.messages(), QStringList{"La date saisie correspond à un dimanche."});
    // Tab to the exit-date column: the message again; a click on the registration accepts.
    cancel = false;
    w.DBG_Detail_LeaveCell(1, ColDatLivrPrev, 1, ColDatSortieEff, &cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    w.DBG_Detail_LeaveCell(1, ColDatLivrPrev, 1, ColIdent, &cancel);
    EXPECT_FALSE(cancel);
    f.messages();
    // Read-only: no check, Delete does nothing.
    w.Niveau_Acces = 1;
    w.DBG_Detail->setCellText(2, ColDateDepot, "pas une date");
    cancel = false;
    w.DBG_Detail_LeaveCell(2, ColDateDepot, 3, ColDateDepot, &cancel);
    EXPECT_FALSE(cancel);
    w.DBG_Detail->selectBlock(2, 1, 2, 8);
    int key = forms::KeyDelete;
    w.DBG_Detail_KeyDown(&key);
    EXPECT_FALSE(w.DBG_Detail->rowRemoved(2));
    EXPECT_TRUE(f.messages().isEmpty());
    // Read-write: Delete asks, hides the row and adds an empty one.
    w.Niveau_Acces = 2;
    w.DBG_Detail->selectBlock(2, 1, 2, 8);
    forms::testing::queueAnswer(QMessageBox::Yes);
    key = forms::KeyDelete;
    w.DBG_Detail_KeyDown(&key);
    EXPECT_TRUE(w.DBG_Detail->rowRemoved(2));
    EXPECT_EQ(w.lignesUnitesVisibles().size(), 3);
}

TEST(FaffUnites, TheVehicleFileFromTheWindow)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    // Single-unit job: the chassis number finds the vehicle and fills the job.
    f.fiche("A0103");
    w.CTX_AFF_Immatr->setText("");
    w.CTX_AFF_ComplIdent->setText("VF2SEMI00002");
    w.Appel_TVEH(w.CTX_AFF_Immatr->text(), w.CTX_AFF_ComplIdent->text());
    EXPECT_EQ(w.CTX_AFF_Immatr->text(), "EF-456-GH");
    EXPECT_EQ(w.CTX_AFF_NatVeh->text(), "Semi-remorque");
    w.Cmd_Annul_Click();
    // A key made from this job's own number stays out of its registration field.
    f.fiche("A0104");
    w.CTX_AFF_Immatr->setText("XY");
    w.Appel_TVEH("", "VF3TRACT0003");
    EXPECT_EQ(w.CTX_AFF_Immatr->text(), "XY");
    EXPECT_EQ(w.CTX_AFF_ComplIdent->text(), "VF3TRACT0003");
    w.Cmd_Annul_Click();
    // Multi-unit job: the list's choice fills the active unit row.
    f.fiche("A0109");
    w.DBG_Detail->setActiveCell(2, ColIdent);
    int key = forms::KeyF4;
    w.CTX_AFF_Vehicule_KeyDown(&key);
    EXPECT_TRUE(w.Frm_Immat->isVisible());
    w.DBG_Immat->fetchAll();
    int ligne = 0;
    for (int row = 1; row <= w.DBG_Immat->maxRows(); ++row)
        if (w.DBG_Immat->cellText(row, 1) == "AB-123-CD")
            ligne = row;
    ASSERT_GT(ligne, 0);
    w.DBG_Immat_DblClick(ligne);
    EXPECT_FALSE(w.Frm_Immat->isVisible());
    EXPECT_EQ(w.DBG_Detail->cellText(2, ColIdent), "AB-123-CD");
    EXPECT_EQ(w.DBG_Detail->cellText(2, ColComplIdent), "VF1FRIGO0001");
    w.Cmd_Annul_Click();
    // The filing of the displayed multi-unit job, asking once for the existing vehicle.
    f.fiche("A0109");
    w.Enregistrer_TVEH();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM TVEH WHERE TVEH_IMMAT LIKE 'GH-1%'").toInt(), 3);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM TVEH_DETAIL WHERE TVEH_DETAIL_TypTrav = 'HAY'").toInt(), 4);
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FaffUnites, FreeFieldsLaidOutConvertedAndCheckedWithTheLookUpBase)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    // The demo defines fields 1 and 2, 10 to 13, and two check boxes.
    EXPECT_TRUE(w.Cmd_Infos->isEnabled());
    EXPECT_EQ(w.CTL_USER[9]->text(), "Marque carrosserie");
    EXPECT_EQ(w.CTL_USER[6]->text(), QString::fromUtf8("Champ libre 7 --- (Inutilisé)"));
    EXPECT_FALSE(w.CTX_TAFF_USER[6]->isEnabled());
    EXPECT_TRUE(w.CTX_TAFF_USER[9]->isEnabled());
    EXPECT_EQ(w.CTX_TAFF_USER[9]->maxLength(), 15);
    EXPECT_EQ(w.CTX_TAFF_USER[6]->maxLength(), 20);
    // Field 10's 15 characters: 3195 twips for 20, times 1.3.
    EXPECT_EQ(w.CTX_TAFF_USER[9]->width(), desktop::toPixelsX(3115.125, w.screen()));
    EXPECT_EQ(w.CTL_USERX[1]->text(), "Attelage");
    EXPECT_FALSE(w.Chk_TAFF_User[2]->isVisibleTo(w.FRM_Infos));
    // Fields 1 and 2 head columns 14 and 15 of the list.
    EXPECT_EQ(w.CTL_USER[0]->text(), "Charge utile");
    // The panel opens only from the record page.
    w.SST_Onglet->setTab(0);
    w.Cmd_Infos_Click();
    EXPECT_FALSE(w.FRM_Infos->isVisible());
    f.fiche("A0101");
    w.Cmd_Infos_Click();
    EXPECT_TRUE(w.FRM_Infos->isVisible());
    // The look-up table of field 3.
    w.CTX_TAFF_USER[9]->setText("lamberet");
    w.CTX_TAFF_USER_LostFocus(9);
    EXPECT_EQ(w.CTX_TAFF_USER[9]->text(), "lamberet");
    w.CTX_TAFF_USER[9]->setText("INCONNUE");
    w.CTX_TAFF_USER_LostFocus(9);
    EXPECT_EQ(w.CTX_TAFF_USER[9]->text(), "");
    EXPECT_EQ(f.messages(), QStringList{"Valeur incorrecte (table MARQUES). "});
    // A number of two decimals, read back as it is shown.
    forms::setDecimalMarkSetting(',');
    w.CTX_TAFF_USER[10]->setText("1234.5");
    w.CTX_TAFF_USER_LostFocus(10);
    EXPECT_EQ(w.CTX_TAFF_USER[10]->text(), "1 234,50");
    w.CTX_TAFF_USER_LostFocus(10);
    EXPECT_EQ(w.CTX_TAFF_USER[10]->text(), "1 234,50");
    EXPECT_TRUE(f.messages().isEmpty());
    forms::setDecimalMarkSetting(QChar());
    // Escape closes the panel.
    int ascii = 27;
    w.CTX_TAFF_USER_KeyPress(2, &ascii);
    EXPECT_FALSE(w.FRM_Infos->isVisible());
    w.Cmd_Annul_Click();
}

TEST(FaffUnites, WithoutTheLookUpBaseAnyValueIsAccepted)
{
    Fenetre f([](Family &fam) { QFile::remove(fam.data() + "VELMORIC.db"); });
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0101");
    w.CTX_TAFF_USER[9]->setText("INCONNUE");
    w.CTX_TAFF_USER_LostFocus(9);
    EXPECT_EQ(w.CTX_TAFF_USER[9]->text(), "INCONNUE");
    EXPECT_TRUE(f.messages().isEmpty());
    w.Cmd_Annul_Click();
}

TEST(FaffUnites, TheCertificateHandOff)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0101");
    // Answer No: the row is written, nothing started.
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_Kestrin_Click();
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT TAFF_Immatr FROM TMP_KESTRIN").toString(), "AB-123-CD");
    // A missing program: the handler's message, naming the command.
    core::setReglage(QString::fromLatin1(cleProgrammeKestrin), QStringList{f.fam.root() + "absent/Kestrin"});
    f.messages();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Kestrin_Click();
    const QStringList m = f.messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m.at(1).startsWith("Cmd_Kestrin_click : Erreur (53), ")) << m.at(1).toStdString();
    EXPECT_TRUE(m.at(1).contains("absent/Kestrin"));
    // A job of several units: the panel, then the chosen unit.
    f.messages();
    f.fiche("A0109");
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join('|').toStdString();
    w.Cmd_Kestrin_Click();
    EXPECT_TRUE(w.FRM_KESTRIN_DETAIL->isVisible());
    ASSERT_EQ(w.BXC_KESTRIN_DETAIL->count(), 3);
    w.BXC_KESTRIN_DETAIL->setListIndex(1);
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_Kestrin_OK_Click();
    EXPECT_EQ(f.messages(), QStringList{"Confirmez-vous l'accès aux certificats de carrossage ?"});
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT TAFF_Numaff FROM TMP_KESTRIN").toString(), "A0109-02");
    // The module not routed: only its message.
    ctx().Module_Certificats = false;
    f.messages();
    w.Cmd_Kestrin_Click();
    EXPECT_EQ(f.messages(),
              QStringList{"Votre option 'Certificats de carrossage' n'a pas été initialisée dans TPATH"});
}

// A unit's date typed that is no date is refused with its message, the cell kept in edit with
// the text typed; nothing is written by the next save.
TEST(FaffUnites, AGridDateThatIsNoDateIsRefusedAndKeptInTheCell)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0109");
    const QString avant = w.DBG_Detail->cellText(1, ColDateDepot);
    w.DBG_Detail->setFocus();
    w.DBG_Detail->setActiveCell(1, ColDateDepot);
    f.messages();
    for (const char c : QByteArray("31/02/2026"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.messages(), QStringList{"Date incorrecte."});
    EXPECT_TRUE(w.DBG_Detail->editMode());
    EXPECT_EQ(w.DBG_Detail->activeCol(), ColDateDepot);
    auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editeur);
    EXPECT_EQ(editeur->text(), "31/02/2026");
    QTest::keyClick(editeur, Qt::Key_Escape);
    EXPECT_EQ(w.DBG_Detail->cellText(1, ColDateDepot), avant);
}
