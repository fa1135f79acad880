// The duplication panel of the custom-job window offscreen on a demo family: the count field and
// its filter, the refusals (a job being added, pending input, a read-only profile) and a
// duplication that ends on the source job with its message.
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
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "jobs/faff.h"
#include "jobs/numerotation.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using core::ctx;
using jobs::FAFF;

namespace {

struct FenetreDupli : FenetreFaff {
    // A read-only profile: the menu item of the window marked so for the demo's administrator.
    // Without jobs, the list is empty.
    explicit FenetreDupli(bool lectureSeule = false, bool sansAffaire = false)
        : FenetreFaff([sansAffaire](Family &fam) {
            if (sansAffaire)
                fam.exec("VOLSKAR.db", "DELETE FROM TAFF");
        })
    {
        if (lectureSeule) {
            band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
            ctx().Profil_Courant = "ADMIN";
        }
        open();
        if (!sansAffaire) {
            ctx().Appel_NumAff = "A0110";
            ctx().Appel_Externe = true;
            w->Form_Activate();
            EXPECT_EQ(w->CTX_AFF_Numaff->text(), "A0110");
        }
        forms::testing::reset();
    }
    int affaires() { return ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFF").toInt(); }
    int compteur()
    {
        return ctx()
            .Db_Appli
            ->scalar("SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = ?",
                     {QString::number(QDate::currentDate().year())})
            .toInt();
    }
    QString lettre()
    {
        return ctx()
            .Db_Appli
            ->scalar("SELECT TSEQ_LettreAnnee FROM TSEQ WHERE TSEQ_Annee = ?",
                     {QString::number(QDate::currentDate().year())})
            .toString();
    }
    void ouvrirPanneau()
    {
        QTest::mouseClick(w->Cmd_Dupli, Qt::LeftButton);
        ASSERT_TRUE(w->FRM_DUPLI->isVisible());
    }
};

TEST(FaffDupli, LePanneauEtSonNombre)
{
    FenetreDupli f;
    EXPECT_TRUE(f.w->Cmd_Dupli->isEnabled());
    EXPECT_EQ(f.w->Cmd_Dupli->toolTip(), "Duplication de l'article");
    EXPECT_FALSE(f.w->FRM_DUPLI->isVisible());
    f.ouvrirPanneau();
    EXPECT_EQ(f.w->CTX_DUPLI_Nbre->text(), "1");
    for (forms::CheckBox *c : {f.w->Chk_Dupli_ChLibres, f.w->CHK_Dupli_Mat, f.w->Chk_Dupli_MO,
                               f.w->Chk_Dupli_Word, f.w->Chk_Dupli_Excel})
        EXPECT_EQ(c->value(), 1) << c->objectName().toStdString();
    EXPECT_EQ(f.w->Cmd_OK_Dupli->toolTip(), "Effectuer la duplication");

    // Digits and a leading sign pass; letters and a decimal mark do not.
    f.w->CTX_DUPLI_Nbre->clear();
    f.w->CTX_DUPLI_Nbre->setFocus();
    QTest::keyClicks(f.w->CTX_DUPLI_Nbre, "-a2,.b5");
    EXPECT_EQ(f.w->CTX_DUPLI_Nbre->text(), "-25");

    // An empty count: the message, the focus back in the field, nothing made.
    const int avant = f.affaires();
    f.w->CTX_DUPLI_Nbre->clear();
    f.w->Cmd_OK_Dupli->setFocus();
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{"Saisissez un nombre de duplications"});
    EXPECT_TRUE(f.w->CTX_DUPLI_Nbre->hasFocus());
    EXPECT_EQ(f.affaires(), avant);

    QTest::mouseClick(f.w->Cmd_Fermer_Dupli, Qt::LeftButton);
    EXPECT_FALSE(f.w->FRM_DUPLI->isVisible());
}

TEST(FaffDupli, RefuseeEnAjoutOuSaisieEnCours)
{
    FenetreDupli f;
    f.ouvrirPanneau();
    const int avant = f.affaires(), compteur = f.compteur();
    const QString enCours = "Enregistrez ou annulez d'abord votre saisie !";

    // A job being added.
    f.w->Cmd_ADD_Click();
    f.messages();
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{enCours});
    f.w->Cmd_Annul_Click();
    f.messages();

    // A change not saved yet.
    ctx().Appel_NumAff = "A0110";
    ctx().Appel_Externe = true;
    f.w->Form_Activate();
    ASSERT_EQ(f.w->CTX_AFF_Numaff->text(), "A0110");
    f.w->CTX_AFF_LibOpe->setText("Modifié");
    f.w->CTX_AFF_LibOpe->setDataChanged(true);
    f.messages();
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{enCours});
    f.w->Cmd_Annul_Click();
    f.messages();

    EXPECT_EQ(f.affaires(), avant);
    EXPECT_EQ(f.compteur(), compteur);
}

TEST(FaffDupli, RefuseeEnLectureSeule)
{
    FenetreDupli f(true);
    const int avant = f.affaires(), compteur = f.compteur();
    f.ouvrirPanneau();
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_EQ(f.affaires(), avant);
    EXPECT_EQ(f.compteur(), compteur);
}

// An empty list that a read-only window does not turn into a new job: nothing to copy.
TEST(FaffDupli, RefuseeSansAffaire)
{
    FenetreDupli f(true, true);
    ASSERT_FALSE(f.w->enAjout());
    f.ouvrirPanneau();
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{"Aucune affaire enregistrée à dupliquer"});
    EXPECT_EQ(f.affaires(), 0);
}

// A write refused by the database: its trap, no success message, nothing written. A file that
// cannot be copied: the jobs are there, the message names the file instead of the success.
TEST(FaffDupli, EchecsSignales)
{
    FenetreDupli f;
    const int avant = f.affaires(), compteur = f.compteur();
    const QString l = f.lettre();
    ctx().Db_Appli->execute("CREATE TRIGGER vsk_refus BEFORE INSERT ON TAFFGAM BEGIN SELECT "
                            "RAISE(ABORT, 'panne injectée'); END");
    f.ouvrirPanneau();
    f.w->Cmd_OK_Dupli_Click();
    const QStringList m = f.messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.first().startsWith("Proc. FAFF/Cmd_OK_Dupli_Click : ")) << m.first().toStdString();
    EXPECT_TRUE(m.first().contains("panne injectée")) << m.first().toStdString();
    EXPECT_EQ(f.affaires(), avant);
    EXPECT_EQ(f.compteur(), compteur);
    ctx().Db_Appli->execute("DROP TRIGGER vsk_refus");

    {
        QFile doc(ctx().Rep_Appli + "A0110_Offre.doc");
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    }
    const QString numero = jobs::Numero_Affaire(l, compteur);
    // A folder where the copy should go cannot be replaced by it.
    ASSERT_TRUE(QDir(ctx().Rep_Appli).mkdir(numero + "_Offre.doc"));
    f.w->Cmd_OK_Dupli_Click();
    const QStringList n = f.messages();
    ASSERT_EQ(n.size(), 1);
    EXPECT_TRUE(n.first().startsWith("Les affaires " + numero +
                                     " ont été créées, mais ces fichiers n'ont pu "
                                     "être copiés :\n"))
        << n.first().toStdString();
    EXPECT_TRUE(n.first().contains(numero + "_Offre.doc")) << n.first().toStdString();
    EXPECT_EQ(f.affaires(), avant + 1);
    EXPECT_EQ(f.compteur(), compteur + 1);
}

TEST(FaffDupli, CopiesPuisRetourALaSource)
{
    FenetreDupli f;
    {
        QFile doc(ctx().Rep_Appli + "A0110_Offre.doc");
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("offre");
    }
    // The source's routing line was ordered from its subcontractor; the copies' lines are not.
    ctx().Db_Appli->execute("UPDATE TAFFGAM SET TGAM_CdeOK = ? WHERE TGAM_NUMAFF = 'A0110'", {true});
    const int avant = f.affaires(), compteur = f.compteur();
    const QString l = f.lettre();
    f.ouvrirPanneau();
    f.w->CTX_DUPLI_Nbre->setText("2");
    QTest::mouseClick(f.w->Cmd_OK_Dupli, Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList{"Duplication de l'affaire A0110 effectuée ..."});
    EXPECT_EQ(f.affaires(), avant + 2);
    EXPECT_EQ(f.compteur(), compteur + 2);
    const QString premier = jobs::Numero_Affaire(l, compteur), second = jobs::Numero_Affaire(l, compteur + 1);
    for (const QString &n : {premier, second}) {
        EXPECT_EQ(
            ctx().Db_Appli->scalar("SELECT TAFF_LibOpe FROM TAFF WHERE TAFF_Numaff = ?", {n}).toString(),
            "Plancher bois de porteur");
        EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?", {n}).toInt(), 1);
        EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?", {n}).toInt(),
                  1);
        EXPECT_EQ(ctx().Db_Appli
                      ->scalar("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ? AND TGAM_CdeOK = ?", {n, true})
                      .toInt(),
                  0);
        EXPECT_TRUE(QFile::exists(ctx().Rep_Appli + n + "_Offre.doc")) << n.toStdString();
    }
    // The list holds the copies; the window stays on the source, the panel open as it was.
    EXPECT_EQ(f.w->CTX_AFF_Numaff->text(), "A0110");
    EXPECT_TRUE(ctx().Db_Appli->scalar("SELECT TGAM_CdeOK FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0110'").toBool());
    db::Recordset *rs = f.w->DBD_AFF->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->text("TAFF_Numaff"), "A0110");
    EXPECT_EQ(rs->recordCount(), avant + 2);
    EXPECT_TRUE(f.w->FRM_DUPLI->isVisible());
    EXPECT_EQ(f.w->CTX_DUPLI_Nbre->text(), "2");
}

} // namespace

TEST(FaffDupli, PlusDeDixCopiesSontConfirmees)
{
    FenetreDupli f;
    const int avant = f.affaires(), compteur = f.compteur();
    f.ouvrirPanneau();
    // Answered No: nothing written, the counter unchanged.
    f.w->CTX_DUPLI_Nbre->setText("11");
    forms::testing::queueAnswer(QMessageBox::No);
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{"Confirmez-vous la création de 11 affaires ?"});
    EXPECT_EQ(f.affaires(), avant);
    EXPECT_EQ(f.compteur(), compteur);
    // Ten copies need no question; eleven answered Yes are made.
    f.w->CTX_DUPLI_Nbre->setText("10");
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), QStringList{"Duplication de l'affaire A0110 effectuée ..."});
    EXPECT_EQ(f.affaires(), avant + 10);
    f.w->CTX_DUPLI_Nbre->setText("11");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.w->Cmd_OK_Dupli_Click();
    EXPECT_EQ(f.messages(), (QStringList{"Confirmez-vous la création de 11 affaires ?",
                                         "Duplication de l'affaire A0110 effectuée ..."}));
    EXPECT_EQ(f.affaires(), avant + 21);
}
