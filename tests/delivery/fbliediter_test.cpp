// "E&diter" of the delivery-note window on a demo family, pressed as the user presses it: the
// document composed and saved as the note's .BLI file, then shown and reopened by "Re&voir"; the
// document already made, the customer gone, the chooser of two templates given up and a template
// without detail row.
#include "docxbuilder.h"
#include "familyfixture.h"
#include "modal.h"
#include "wordtestutil.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "delivery/fbli.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/values.h"
#include "office/fchxmodl.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "word/libreoffice.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FBLI;
namespace wt = wordtest;

namespace {

const QString kExiste = QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?");

// The notes of the cases, the demo's taken away: BLA000011 of S0901 (customer CLI-BL) delivers
// four cables; BLA000012 of S0902, whose customer is gone.
void notes(Family &fam)
{
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI");
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI_DETAIL");
    fam.exec("VOLSKAR.db", "INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_ADR1) VALUES ('CLI-BL', "
                           "'Carrosserie des Quais', '2 quai Ouest')");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE) VALUES "
             "('S0901', 'CLI-BL', 'QUAIS', 'Faisceaux'), ('S0902', 'PARTI', 'ANCIEN', 'Soldée')");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_NomClient, TBLI_DatBL, TBLI_FraisPort) "
             "VALUES ('BLA000011', 'S0901', 'QUAIS', ?, 10), ('BLA000012', 'S0902', 'ANCIEN', ?, 0)",
             {QDate(2026, 12, 1), QDate(2026, 12, 2)});
    fam.exec(
        "VOLSKAR.db",
        "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
        "TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, TBLI_DETAIL_FACTURE) "
        "VALUES ('BLA000011', 0, 'CABLE', 'Faisceau arrière', 4, 12.5, 0, ?), "
        "('BLA000012', 0, 'CABLE', 'Faisceau arrière', 1, 12.5, 0, ?)",
        {false, false});
    fam.exec("LURIMBAS.db", "DELETE FROM TARTI WHERE TARTI_CODART = 'CABLE'");
    fam.exec("LURIMBAS.db",
             "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_TYPE) VALUES "
             "('CABLE', 'Faisceau arrière', 'U', 'A')");
}

QByteArray lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLI> w;
    QString montres, dossier;

    // `demo`: the demo's notes kept, none of the cases'.
    explicit Fenetre(bool demo = false)
    {
        if (!demo)
            notes(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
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
        w = std::make_unique<FBLI>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        messages();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void ouvrirNote(const QString &numero)
    {
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero) {
                QTableView *v = w->DBG_Liste->view();
                const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        ADD_FAILURE() << "no note " << numero.toStdString();
    }
    // The files the word processor was given, in order.
    QStringList montres_() const { return QString::fromUtf8(lire(montres)).split('\n', Qt::SkipEmptyParts); }
    bool attendreMontres(int n)
    {
        return QTest::qWaitFor([&] { return montres_().size() >= n; }, 10000);
    }
    // One template for the note's documents: `modele` in place of the demo's two.
    void unModele(const wt::DocxBuilder *modele = nullptr)
    {
        QFile::remove(dossier + "BLIVRAISSimple.dotx");
        if (modele) {
            QFile::remove(dossier + "BLIVRAIS.dotx");
            modele->write(dossier + "BLIVRAIS.dotx");
        }
    }
};

// The document of a saved note, valued: made and shown, asked again when it exists, then reopened
// by "Re&voir".
TEST(FBLIEditer, EditerSavesShowsAndRevoirReopens)
{
    Fenetre f;
    f.unModele();
    f.open();
    FBLI &w = *f.w;
    ASSERT_TRUE(w.Cmd_Editer->isEnabled());
    const QString chemin = ui::Rech_Doc(f.dossier, "A000011.BLI");
    QFile::remove(chemin);

    // The list tab, then a note being added: no document.
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    f.clic(w.Cmd_ADD);
    ASSERT_TRUE(w.Mode_Creation);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
    f.clic(w.Cmd_Annul);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_FALSE(QFileInfo::exists(chemin));
    EXPECT_EQ(f.messages(), QStringList());

    f.ouvrirNote("BLA000011");
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_CodCli->text(), "CLI-BL");
    f.clic(w.CHK_Valorise);
    ASSERT_EQ(w.CHK_Valorise->value(), 1);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(chemin));
    ASSERT_TRUE(f.attendreMontres(1));
    EXPECT_EQ(QFileInfo(f.montres_().at(0)).absoluteFilePath(), QFileInfo(chemin).absoluteFilePath());
    const QString corps = wt::Xml(chemin, "word/document.xml").text();
    EXPECT_TRUE(corps.contains("CABLE")) << corps.toStdString();
    EXPECT_TRUE(corps.contains("50.00")) << corps.toStdString();
    QString entetes;
    for (const QString &part : wt::partNames(chemin))
        if (part.startsWith("word/header"))
            entetes += wt::Xml(chemin, part).text();
    EXPECT_TRUE(entetes.contains("BLA000011")) << entetes.toStdString();
    EXPECT_TRUE(entetes.contains("Carrosserie des Quais")) << entetes.toStdString();

    // Made again: No leaves the document; Yes makes it again.
    const QByteArray avant = lire(chemin);
    forms::testing::queueAnswer(QMessageBox::No);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{kExiste});
    EXPECT_EQ(lire(chemin), avant);
    EXPECT_EQ(f.montres_().size(), 1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{kExiste});
    ASSERT_TRUE(f.attendreMontres(2));

    // "Re&voir" finds the document "E&diter" made.
    f.clic(w.Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(f.attendreMontres(3));
    EXPECT_EQ(QFileInfo(f.montres_().at(2)).absoluteFilePath(), QFileInfo(chemin).absoluteFilePath());
    QFile::remove(chemin);
}

// The refusals: the customer gone, the chooser of two templates given up, a template without
// detail row; no document is saved.
TEST(FBLIEditer, NothingIsSavedWhenTheCommandStops)
{
    Fenetre f;
    f.open();
    FBLI &w = *f.w;
    const QString chemin11 = ui::Rech_Doc(f.dossier, "A000011.BLI"),
                  chemin12 = ui::Rech_Doc(f.dossier, "A000012.BLI");
    QFile::remove(chemin11);
    QFile::remove(chemin12);

    f.ouvrirNote("BLA000012");
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Le client n'existe plus"});
    EXPECT_FALSE(QFileInfo::exists(chemin12));

    // The demo's two templates: the chooser, given up.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F8);
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    f.ouvrirNote("BLA000011");
    QStringList offerts;
    testsupport::whenModal<office::FCHXMODL>([&](office::FCHXMODL *d) {
        for (int r = 0; r < d->DBG_Liste->rowCount(); ++r)
            offerts << d->DBG_Liste->item(r, 0)->text();
        QTest::mouseClick(d->Cmd_Annule, Qt::LeftButton);
    });
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(offerts, (QStringList{"*Standard*", "Simple"}));
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(chemin11));

    // A template without detail row.
    wt::DocxBuilder sansDetail;
    sansDetail.kind = wt::DocxBuilder::Dotx;
    sansDetail.body = wt::p(wt::r("Bon de livraison ") + wt::bm("NOTES", wt::r("notes")));
    f.unModele(&sansDetail);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(),
              QStringList{"Votre modèle de facture est incomplet.\rIl ne décrit pas les lignes détail"});
    EXPECT_FALSE(QFileInfo::exists(chemin11));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A read-only profile reviews documents and makes none.
TEST(FBLIEditer, AReadOnlyProfileMakesNoDocument)
{
    Fenetre f;
    f.unModele();
    f.band->menuItem("M_SAIBL")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FBLI &w = *f.w;
    ASSERT_EQ(w.Droits_Fenetre, 1);
    const QString chemin = ui::Rech_Doc(f.dossier, "A000011.BLI");
    QFile::remove(chemin);
    f.ouvrirNote("BLA000011");
    EXPECT_FALSE(w.Cmd_Editer->isEnabled());
    EXPECT_TRUE(w.Cmd_Voir->isEnabled());
    f.clic(w.Cmd_Editer);
    EXPECT_FALSE(QFileInfo::exists(chemin));
    EXPECT_EQ(f.messages(), QStringList());
}

// Every demo note made from each template the program ships, priced and plain: no placeholder and
// nothing provisional in the body, the headers or the footers.
TEST(FBLIEditer, TheDemoNotesFromTheShippedTemplatesKeepNoPlaceholder)
{
    Fenetre f(true);
    static const QRegularExpression repere(
        QStringLiteral("XXXX|RAISON SOCIALE|adresse \\d|livraison \\d|facturation \\d|Document provisoire"));
    QStringList numeros;
    for (auto rs = ctx().Db_Appli->openRecordset("SELECT TBLI_NumBL FROM TBLI ORDER BY TBLI_NumBL");
         !rs->eof(); rs->moveNext())
        numeros << rs->text("TBLI_NumBL");
    ASSERT_GE(numeros.size(), 2);
    // The demo's templates, those the program ships.
    const QMap<QString, QByteArray> livres = {
        {"BLIVRAIS.dotx", lire(f.dossier + "BLIVRAIS.dotx")},
        {"BLIVRAISSimple.dotx", lire(f.dossier + "BLIVRAISSimple.dotx")}};
    for (const QByteArray &octets : livres)
        ASSERT_FALSE(octets.isEmpty());
    f.open();
    FBLI &w = *f.w;
    for (const QString &modele : livres.keys()) {
        // Each in turn the one template of the family's folder (under the first name, which the
        // note takes when there is no choice to make).
        for (const QString &m : livres.keys())
            QFile::remove(f.dossier + m);
        QFile sortie(f.dossier + "BLIVRAIS.dotx");
        ASSERT_TRUE(sortie.open(QIODevice::WriteOnly));
        sortie.write(livres.value(modele));
        sortie.close();
        for (const QString &numero : numeros) {
            SCOPED_TRACE(QString(modele + " " + numero).toStdString());
            QTabBar *bar = w.SST_Onglet->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
            f.ouvrirNote(numero);
            ASSERT_EQ(w.SST_Onglet->tab(), 1);
            if (w.CHK_Valorise->value() != (modele == "BLIVRAIS.dotx" ? 1 : 0))
                f.clic(w.CHK_Valorise);
            const QString chemin = ui::Rech_Doc(f.dossier, numero.mid(2) + ".BLI");
            QFile::remove(chemin);
            f.clic(w.Cmd_Editer);
            EXPECT_EQ(f.messages(), QStringList());
            ASSERT_TRUE(QFileInfo::exists(chemin));
            QString texte;
            for (const QString &part : wt::partNames(chemin))
                if (part.startsWith("word/header") || part.startsWith("word/footer") ||
                    part == "word/document.xml")
                    texte += wt::Xml(chemin, part).text() + '\n';
            const QRegularExpressionMatch m = repere.match(texte);
            EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString() << "\n" << texte.toStdString();
            EXPECT_TRUE(texte.contains("BON DE LIVRAISON N° " + numero)) << texte.toStdString();
            QFile::remove(chemin);
        }
    }
}

// A demo note's document through LibreOffice: its PDF shows the note's number, its lines with the
// harness's description, and its totals.
TEST(FBLIEditerLibreOffice, ADemoNoteAsPdf)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wt::haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)");
    Fenetre f(true);
    f.unModele();
    // The harnesses' first note: eight harnesses and a hundred wedges, 15.00 of carriage.
    const QString numero =
        ctx()
            .Db_Appli
            ->scalar("SELECT TBLI_NumBL FROM TBLI JOIN TAFS ON TAFS_NUMAFF = TBLI_NumAff WHERE TAFS_LIBOPE = "
                     "'Faisceaux et cales de plateaux' ORDER BY TBLI_DatBL, TBLI_NumBL")
            .toString();
    ASSERT_FALSE(numero.isEmpty());
    f.open();
    FBLI &w = *f.w;
    f.ouvrirNote(numero);
    f.clic(w.CHK_Valorise);
    const QString chemin = ui::Rech_Doc(f.dossier, numero.mid(2) + ".BLI");
    QFile::remove(chemin);
    f.clic(w.Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(chemin));
    const QString pdf = f.fam.root() + "bl.pdf";
    QString erreur;
    ASSERT_TRUE(word::LibreOffice().exportPdf(chemin, pdf, &erreur)) << erreur.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString texte = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const QString &attendu :
         {QString("BON DE LIVRAISON N° " + numero), QString("FAISC-AR"), QString("Faisceau 7 conducteurs"),
          QString("CALE-PVC"), QString("360.00"), QString("80.00"), QString("Total brut HT 440.00"),
          QString("Total net HT 455.00")})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    QFile::remove(chemin);
}

} // namespace
