// The custom jobs' delivery-note window on a demo family, driven as the user drives it: the list
// and its filter, the search, the type-ahead, the units panel, the date, the valuation, "Re&voir"
// and "E&diter" with the exit it records and the document it writes.
#include "docxbuilder.h"
#include "familyfixture.h"
#include "modal.h"
#include "wordtemplates.h"
#include "wordtestutil.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "delivery/fblism.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "office/fchxmodl.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ui/fchercher.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FBLISM;
namespace wt = wordtest;

namespace {

const QString kExiste = QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?");

// The cases' jobs, the demo's all delivered: Z0001 single-unit with a pre-invoice, hours and
// issues; Z0002 single-unit under warranty; Z0010 of three units, the second out; Y0001 and
// 10001 to look for; Z0003 delivered.
void affaires(Family &fam)
{
    fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_DatSortieEff = ? WHERE TAFF_DatSortieEff IS NULL",
             {QDate(2025, 12, 31)});
    fam.exec("VOLSKAR.db",
             "INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_ADR1, TCLI_ADR2, TCLI_Adr3, TCLI_CODP, "
             "TCLI_VILLE) VALUES ('CLI-BLS', 'Ateliers du Port', '1 rue Haute', '', 'Bât. C', "
             "'29200', 'Brest')");
    const struct {
        const char *numAff, *typFact;
        int qte;
        QDate creee;
        QVariant sortie;
    } jobs[] = {
        {"Z0001", "C", 1, QDate(2026, 1, 5), QVariant()},
        {"Z0002", "G", 1, QDate(2026, 2, 10), QVariant()},
        {"Z0010", "C", 3, QDate(2026, 3, 1), QVariant()},
        {"Y0001", "C", 1, QDate(2026, 1, 20), QVariant()},
        {"10001", "C", 1, QDate(2025, 12, 1), QVariant()},
        {"Z0003", "C", 1, QDate(2026, 2, 1), QDate(2026, 4, 1)},
    };
    for (const auto &j : jobs)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_CODCLI, TAFF_TypFact, TAFF_Qte, TAFF_DatCrea, "
                 "TAFF_DatSortieEff, TAFF_ETAT, TAFF_LibOpe, TAFF_natveh, TAFF_immatr, TAFF_DetailOpe, "
                 "TAFF_notes1) VALUES (?, 'CLI-BLS', ?, ?, ?, ?, 'P', 'Carrosserie', 'Fourgon', 'AB-123-CD', "
                 "'Réfection complète', 'Livrer le matin')",
                 {QString::fromLatin1(j.numAff), QString::fromLatin1(j.typFact), j.qte, j.creee, j.sortie});
    for (int u = 1; u <= 3; ++u)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                 "TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, TAFF_DETAIL_DatSortieEff) VALUES ('Z0010', "
                 "?, ?, ?, "
                 "?, ?)",
                 {u, QStringLiteral("EF-%1").arg(u), QStringLiteral("Châssis %1").arg(u), QDate(2026, 3, 2),
                  u == 2 ? QVariant(QDate(2026, 3, 20)) : QVariant()});
    fam.exec(
        "VOLSKAR.db",
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
        "TFAC_CodTVAport) VALUES ('PF-Z0001', 'Z0001', 'CLI-BLS', 100, 20, 10, (SELECT MIN(TTVA_Code) FROM "
        "TTVA))");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, "
             "TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise) VALUES "
             "('PF-Z0001', 1, 'MO*TOLZ', 'Tôlerie', 2, 45, 0), ('PF-Z0001', 2, 'VISZ', 'Vis Z', 4, 2.5, 10)");
    fam.exec("OSKEVARD.db", "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES ('TOLZ', 'Tôlerie Z')");
    fam.exec("OSKEVARD.db",
             "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
             "(?, 'OPZ', 'Z0001  ', 'TOLZ', 2), (?, 'OPZ', 'Z0010', 'TOLZ', 3)",
             {QDate(2026, 4, 1), QDate(2026, 4, 1)});
    fam.exec("LURIMBAS.db", "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES ('VISZ', 'Vis Z')");
    fam.exec("LURIMBAS.db",
             "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1) VALUES "
             "('VISZ', 'S', ?, 4, 'Z0001')",
             {QDate(2026, 4, 2)});
}

QByteArray lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLISM> w;
    QString montres, dossier;

    explicit Fenetre(bool cas = true)
    {
        if (cas)
            affaires(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Rs_TTVA = ctx().Db_Appli->openTable("TTVA");
        ctx().Rs_TTVA->setIndex("PrimaryKey");
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        // The word processor writes down the files it is given.
        montres = fam.root() + "montres.txt";
        const QString programme = fam.root() + "traitement.sh";
        QFile script(programme);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + montres.toUtf8() +
                         "\"; done\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), programme);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        dossier = ui::Dossier_Fichiers_Appli();
        forms::setDecimalMarkSetting('.');
        forms::testing::reset();
    }
    ~Fenetre()
    {
        w.reset();
        ctx().Obj_Word.reset();
        band.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().closeAllDatabases();
    }
    void open()
    {
        w = std::make_unique<FBLISM>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString courant() const { return w->DBD_AFF->value("TAFF_Numaff").toString(); }
    QStringList liste() const
    {
        QStringList l;
        w->DBG_Liste->fetchAll();
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            l << w->DBG_Liste->cellText(r, 1);
        return l;
    }
    void choisir(const QString &numAff)
    {
        w->CTX_NumaffRech->setFocus();
        w->CTX_NumaffRech->selectAll();
        QTest::keyClicks(w->CTX_NumaffRech, numAff);
        if (courant() != numAff)
            ADD_FAILURE() << "no job " << numAff.toStdString();
    }
    QStringList montres_() const { return QString::fromUtf8(lire(montres)).split('\n', Qt::SkipEmptyParts); }
    bool attendreMontres(int n)
    {
        return QTest::qWaitFor([&] { return montres_().size() >= n; }, 10000);
    }
    // One template for the notes: the plain one of the chooser taken away.
    void unModele() { QFile::remove(dossier + "BLIVRSMSimple.dotx"); }
    QVariant valeur(const QString &sql, const QVariantList &params = {})
    {
        return ctx().Db_Appli->scalar(sql, params);
    }
};

QString entetes(const QString &docx)
{
    QString t;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith("word/header"))
            t += wt::Xml(docx, part).text();
    return t;
}

// The list: no job not yet out, then the filter both ways; a delivered job shows its exit date.
TEST(FBLISM, TheListAndItsFilter)
{
    {
        Fenetre f(false);
        f.fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_DatSortieEff = ? WHERE TAFF_DatSortieEff IS NULL",
                   {QDate(2025, 12, 31)});
        f.open();
        FBLISM &w = *f.w;
        EXPECT_EQ(f.liste(), QStringList());
        EXPECT_EQ(w.CTX_NumAff->text(), "");
        f.clic(w.Cmd_Voir);
        f.clic(w.Cmd_Editer);
        EXPECT_EQ(f.messages(), QStringList());
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w.DBG_Liste->view()));
    }
    Fenetre f;
    f.open();
    FBLISM &w = *f.w;
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Edition des bons de livraison" + QString(17, ' ')));
    EXPECT_EQ(f.liste(), (QStringList{"Z0010", "Z0002", "Y0001", "Z0001", "10001"}));
    EXPECT_EQ(w.CTX_NumAff->text(), "Z0010");
    f.clic(w.OPT_Affaires[1]);
    EXPECT_TRUE(f.liste().contains("Z0003"));
    EXPECT_GT(f.liste().size(), 6);
    f.choisir("Z0003");
    EXPECT_EQ(w.CTX_DateBL->text(), forms::dateText(QDate(2026, 4, 1)));
    f.clic(w.OPT_Affaires[0]);
    EXPECT_FALSE(f.liste().contains("Z0003"));
    f.choisir("Z0001");
    EXPECT_EQ(w.CTX_DateBL->text(), forms::dateText(QDate::currentDate()));
    EXPECT_EQ(f.messages(), QStringList());
    // The toolbar's search runs on the list.
    // The search dialog by its class: FBLISM is itself a modal dialog, and the toolbar lets events
    // through before the search opens.
    testsupport::whenModal<ui::FCHERCHE>([](ui::FCHERCHE *d) { d->reject(); });
    f.clic(w.Cmd_ToolBar(1));
    EXPECT_EQ(f.messages(), QStringList());
    f.clic(w.Cmd_Quitter);
    EXPECT_FALSE(w.isVisible());
}

// The search as a table, the type-ahead with both keyboards, Enter in the list.
TEST(FBLISM, SearchAndTypeAhead)
{
    Fenetre f;
    f.open();
    FBLISM &w = *f.w;
    const struct {
        const char *tape, *affiche, *courant, *message;
    } cas[] = {
        {"Z0002", "Z0002", "Z0002", ""}, {"Z0099", "Z0099", "Z0010", "Affaire non trouvée !!!"},
        {"Y00", "Y00", "Y0001", ""},     {"z00", "Z00", "Z0010", ""},
        {"Z000", "Z000", "Z0002", ""},   {"W", "W", "Z0002", ""}, // none with its letter: the list stays
        {"", "", "Z0002", ""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.tape);
        w.CTX_NumaffRech->setFocus();
        w.CTX_NumaffRech->selectAll();
        if (*c.tape)
            QTest::keyClicks(w.CTX_NumaffRech, c.tape);
        else
            QTest::keyClick(w.CTX_NumaffRech, Qt::Key_Delete);
        EXPECT_EQ(w.CTX_NumaffRech->text(), c.affiche);
        EXPECT_EQ(f.courant(), c.courant);
        EXPECT_EQ(w.CTL_Message->text(), c.message);
    }
    w.DBG_Liste->setFocus();
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(f.courant(), "10001");
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Y);
    EXPECT_EQ(f.courant(), "Y0001");
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_X);
    EXPECT_EQ(f.courant(), "Z0010");
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Down);
    EXPECT_EQ(f.courant(), "Z0002");
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Return);
    EXPECT_EQ(f.courant(), "Z0002");
    EXPECT_EQ(f.messages(), QStringList());
}

// The units panel by quantity, the delivery date's cases, the picker by F4 and by its button.
TEST(FBLISM, UnitsAndDate)
{
    Fenetre f;
    f.open();
    FBLISM &w = *f.w;
    f.choisir("Z0010");
    EXPECT_TRUE(w.FRM_Detail->isVisible());
    ASSERT_EQ(w.nombreUnites(), 2);
    EXPECT_EQ(w.DBG_Detail->cellText(1, FBLISM::ColIdent), "EF-1");
    EXPECT_EQ(w.DBG_Detail->cellText(2, FBLISM::ColNumSeq), "3");
    EXPECT_EQ(w.CHK_Gamme->value(), 0);
    EXPECT_EQ(w.CHK_Nomenc->value(), 0);
    f.choisir("Z0001");
    EXPECT_FALSE(w.FRM_Detail->isVisible());
    EXPECT_EQ(w.CHK_Gamme->value(), 1);
    EXPECT_EQ(w.CHK_Nomenc->value(), 1);

    const struct {
        const char *tape;
        QString reste;
        QStringList messages;
    } dates[] = {
        {"1/2/24", forms::dateText(QDate(2024, 2, 1)), {}},
        {"31/02/2024", "31/02/2024", {"Date incorrecte"}},
        {"", "", {}},
    };
    for (const auto &d : dates) {
        SCOPED_TRACE(d.tape);
        w.CTX_DateBL->setFocus();
        w.CTX_DateBL->selectAll();
        QTest::keyClick(w.CTX_DateBL, Qt::Key_Delete);
        QTest::keyClicks(w.CTX_DateBL, d.tape);
        w.Chk_valo->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.CTX_DateBL->text(), d.reste);
        EXPECT_EQ(f.messages(), d.messages);
        if (!d.messages.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), w.CTX_DateBL);
        }
    }
    int ouverts = 0;
    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        d->reject();
    });
    w.CTX_DateBL->setFocus();
    QTest::keyClick(w.CTX_DateBL, Qt::Key_F4);
    EXPECT_EQ(ouverts, 1);
    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        d->reject();
    });
    f.clic(w.Cmd_Cal_DateBL);
    QTRY_COMPARE_WITH_TIMEOUT(ouverts, 2, 5000);
    f.messages();
}

// The valuation with and without a pre-invoice, without a job, and after a change of job.
TEST(FBLISM, Valuation)
{
    Fenetre f;
    f.open();
    FBLISM &w = *f.w;
    f.choisir("Z0001");
    f.clic(w.Chk_valo);
    ASSERT_EQ(w.Chk_valo->value(), 1);
    EXPECT_TRUE(w.CTX_MTHT->isVisible());
    EXPECT_EQ(w.CTX_MTHT->text(), "110");
    const double taux =
        f.valeur("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Code = (SELECT MIN(TTVA_Code) FROM TTVA)").toDouble();
    EXPECT_DOUBLE_EQ(w.CTX_MTTVA->text().toDouble(),
                     (core::Decimal(20) + core::Arrondi(10 * taux / 100, 2)).valeur());
    EXPECT_EQ(f.messages(), QStringList());
    // Another job: the box unchecked, the amounts gone.
    f.choisir("Y0001");
    EXPECT_EQ(w.Chk_valo->value(), 0);
    EXPECT_FALSE(w.CTX_MTHT->isVisible());
    f.clic(w.Chk_valo);
    EXPECT_EQ(f.messages(), QStringList{"Aucune préfacture trouvée pour cette affaire ..."});
    EXPECT_EQ(w.Chk_valo->value(), 1);
    EXPECT_EQ(w.CTX_MTHT->text(), "0");
    EXPECT_EQ(w.CTX_MTTVA->text(), "0");
    f.clic(w.Chk_valo);
    EXPECT_FALSE(w.CTX_MTHT->isVisible());
    EXPECT_EQ(w.CTX_MTHT->text(), "");
    // No job chosen.
    w.CTX_NumAff->clear();
    f.clic(w.Chk_valo);
    EXPECT_EQ(f.messages(), QStringList{"Choisissez d'abord une affaire"});
    EXPECT_EQ(w.Chk_valo->value(), 0);
}

// "Re&voir": the last of two notes, none, and a read-only profile's copy.
TEST(FBLISM, ReopenTheLastNote)
{
    Fenetre f;
    const QString docs = QFileInfo(ui::Rech_Doc(f.dossier, "Z0010_00.BLS")).absolutePath() + "/";
    for (const char *n : {"Z0010_01.BLS", "Z0010_02.BLS"})
        wt::DocxBuilder().write(docs + n);
    f.band->menuItem("M_SAIBLSM")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FBLISM &w = *f.w;
    EXPECT_EQ(w.Niveau_Acces, 1);
    EXPECT_TRUE(w.Cmd_Voir->isEnabled());
    EXPECT_TRUE(w.Cmd_Quitter->isEnabled());
    // The list is all a read-only profile moves in.
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Z);
    ASSERT_EQ(f.courant(), "Z0010");
    f.clic(w.Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(f.attendreMontres(1));
    const QString montre = f.montres_().at(0);
    EXPECT_TRUE(montre.endsWith("Z0010_02.BLS")) << montre.toStdString();
    EXPECT_NE(QFileInfo(montre).absoluteFilePath(), QFileInfo(docs + "Z0010_02.BLS").absoluteFilePath());
    EXPECT_FALSE(QFileInfo(montre).permissions() & QFileDevice::WriteOwner);
    // A read-only profile records no exit.
    w.DBG_Detail->setCellValue(1, FBLISM::ColChoix, true);
    f.clic(w.Cmd_Editer);
    f.messages();
    EXPECT_EQ(f.valeur("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'Z0010' AND "
                       "TAFF_DETAIL_DatSortieEff IS NULL")
                  .toInt(),
              2);
    EXPECT_FALSE(QFileInfo::exists(docs + "Z0010_00.BLS"));
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Y);
    ASSERT_EQ(f.courant(), "Y0001");
    f.clic(w.Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList{"Aucun bon de livraison n'a été fait pout cette affaire"});
    for (const char *n : {"Z0010_01.BLS", "Z0010_02.BLS"})
        QFile::remove(docs + n);
}

// "E&diter" on a single-unit job: the exit recorded, the note written and shown, the job gone
// from the list; made again only once confirmed.
TEST(FBLISM, EditerSingleUnitJob)
{
    Fenetre f;
    f.unModele();
    f.open();
    FBLISM &w = *f.w;
    const QString chemin = ui::Rech_Doc(f.dossier, "Z0001.BLS");
    QFile::remove(chemin);
    f.choisir("Z0001");
    // No date: refused, nothing recorded.
    w.CTX_DateBL->clear();
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Date incorrecte"});
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_DateBL);
    EXPECT_TRUE(f.valeur("SELECT TAFF_DatSortieEff FROM TAFF WHERE TAFF_Numaff = 'Z0001'").isNull());
    EXPECT_FALSE(QFileInfo::exists(chemin));
    w.CTX_DateBL->setText(forms::dateText(QDate(2026, 5, 20)));
    f.clic(w.Chk_valo);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(chemin));
    ASSERT_TRUE(f.attendreMontres(1));
    EXPECT_EQ(f.valeur("SELECT TAFF_DatSortieEff FROM TAFF WHERE TAFF_Numaff = 'Z0001'").toDate(),
              QDate(2026, 5, 20));
    EXPECT_TRUE(
        ctx().Db_Planning->scalar("SELECT THEU_Cloture FROM THEU WHERE THEU_NumAff = 'Z0001  '").toBool());
    EXPECT_FALSE(f.liste().contains("Z0001"));

    const QString corps = wt::Xml(chemin, "word/document.xml").text();
    for (const char *attendu : {"Main d'oeuvre", "Pièces", "MO*TOLZ", "Vis Z", "45.00", "2.25", "9.00",
                                "110.00", "Fourgon", "AB-123-CD", "Réfection complète", "Livrer le matin "})
        EXPECT_TRUE(corps.contains(QString::fromUtf8(attendu))) << attendu << "\n" << corps.toStdString();
    const QString haut = entetes(chemin);
    EXPECT_TRUE(haut.contains("BLZ0001")) << haut.toStdString();
    EXPECT_TRUE(haut.contains("Ateliers du Port"));
    EXPECT_TRUE(haut.contains("Bât. C"));
    // Made from the template the program ships: no placeholder, nothing provisional.
    QString tout = corps + haut;
    for (const QString &part : wt::partNames(chemin))
        if (part.startsWith("word/footer"))
            tout += wt::Xml(chemin, part).text();
    const QRegularExpressionMatch reste =
        QRegularExpression(
            QStringLiteral("XXXX|RAISON SOCIALE|adresse \\d|livraison \\d|Document provisoire"))
            .match(tout);
    EXPECT_FALSE(reste.hasMatch()) << reste.captured().toStdString() << "\n" << tout.toStdString();

    // Made again: No leaves everything; Yes by the Alt key writes it again.
    f.clic(w.OPT_Affaires[1]);
    f.choisir("Z0001");
    const QByteArray avant = lire(chemin);
    forms::testing::queueAnswer(QMessageBox::No);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{kExiste});
    EXPECT_EQ(lire(chemin), avant);
    forms::testing::queueAnswer(QMessageBox::Yes);
    // The mnemonic clicks the button once its press is shown.
    QTest::keyClick(w.windowHandle(), Qt::Key_D, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(f.messages(), QStringList{kExiste});
    ASSERT_TRUE(f.attendreMontres(2));
    QFile::remove(chemin);
}

// "E&diter" on a multi-unit job: the units ticked go out in numbered notes, the hours closed at
// the last; none ticked is refused; a warranty job becomes invoiced; the chooser given up leaves
// the exit recorded and no document.
TEST(FBLISM, EditerUnitsWarrantyAndChooser)
{
    Fenetre f;
    f.unModele();
    f.open();
    FBLISM &w = *f.w;
    const QString base = ui::Rech_Doc(f.dossier, "Z0010");
    f.choisir("Z0010");
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Sélectionnez les éléments livrés dans la liste."});
    w.DBG_Detail->setCellValue(2, FBLISM::ColChoix, true);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(base + "_00.BLS"));
    EXPECT_TRUE(entetes(base + "_00.BLS").contains("BLZ0010/00"));
    const QString corps = wt::Xml(base + "_00.BLS", "word/document.xml").text();
    EXPECT_TRUE(corps.contains("EF-3")) << corps.toStdString();
    EXPECT_TRUE(corps.contains(QDate::currentDate().toString("dd/MM/yyyy"))) << corps.toStdString();
    EXPECT_FALSE(corps.contains("EF-1"));
    EXPECT_EQ(w.nombreUnites(), 1);
    EXPECT_FALSE(
        ctx().Db_Planning->scalar("SELECT THEU_Cloture FROM THEU WHERE THEU_NumAff = 'Z0010'").toBool());
    w.DBG_Detail->setCellValue(1, FBLISM::ColChoix, true);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(base + "_01.BLS"));
    EXPECT_TRUE(
        ctx().Db_Planning->scalar("SELECT THEU_Cloture FROM THEU WHERE THEU_NumAff = 'Z0010'").toBool());
    EXPECT_TRUE(f.valeur("SELECT TAFF_DatSortieEff FROM TAFF WHERE TAFF_Numaff = 'Z0010'").isNull());
    f.choisir("Z0010");
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Les livraisons pour cette affaire ont déjà été effectuées."});

    // A warranty job, the chooser of two templates given up: out and invoiced, no document.
    wt::modeleBlivrsmSimple().write(f.dossier + "BLIVRSMSimple.dotx");
    const QString chemin = ui::Rech_Doc(f.dossier, "Z0002.BLS");
    QFile::remove(chemin);
    f.choisir("Z0002");
    testsupport::whenModal<office::FCHXMODL>([](office::FCHXMODL *d) { d->reject(); });
    f.clic(w.Cmd_Editer);
    f.messages();
    EXPECT_FALSE(QFileInfo::exists(chemin));
    EXPECT_EQ(f.valeur("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'Z0002'").toString(), "F");
    EXPECT_EQ(
        f.valeur("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'Z0002' AND TAFF_ETAT_Code = 'F'")
            .toInt(),
        1);
    QFile::remove(base + "_00.BLS");
    QFile::remove(base + "_01.BLS");
}

// A job of units whose hundred note names are taken: refused, nothing recorded; the units
// delivered by a note of a job further down the list leave it on that job.
TEST(FBLISM, EditerWithoutAFreeNumber)
{
    Fenetre f;
    f.unModele();
    f.fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_DatCrea = ? WHERE TAFF_Numaff = 'Z0010'",
               {QDate(2025, 6, 1)});
    f.open();
    FBLISM &w = *f.w;
    const QString base = ui::Rech_Doc(f.dossier, "Z0010");
    for (int n = 0; n <= 99; ++n)
        wt::DocxBuilder().write(base + QStringLiteral("_%1.BLS").arg(n, 2, 10, QLatin1Char('0')));
    f.choisir("Z0010");
    w.DBG_Detail->setCellValue(1, FBLISM::ColChoix, true);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Aucun numéro de bon de livraison libre pour cette affaire."});
    EXPECT_EQ(f.valeur("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'Z0010' AND "
                       "TAFF_DETAIL_DatSortieEff IS NULL")
                  .toInt(),
              2);
    QFile::remove(base + "_42.BLS");
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(base + "_42.BLS"));
    EXPECT_EQ(f.courant(), "Z0010");
    EXPECT_EQ(w.nombreUnites(), 1);
    for (int n = 0; n <= 99; ++n)
        QFile::remove(base + QStringLiteral("_%1.BLS").arg(n, 2, 10, QLatin1Char('0')));
}

} // namespace
