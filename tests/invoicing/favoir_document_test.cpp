// The credit note's document offscreen on the demo family, both engines: the totals' texts, the
// job's bookmarks and the header's contact; "E&diter" read back from the saved .docx (the demo's
// credit note A24052 of job A0138, one without a job, a template lacking bookmarks, the second
// currency), "Re&voir" for both access levels, and, with LibreOffice, "&Mail PDF" (the PDF read
// with pdftotext, the message handed to the mail client).
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "docxbuilder.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/favoir.h"
#include "invoicing/favoirdoc.h"
#include "invoicing/mailfac.h"
#include "office/gword.h"
#include "office/pdfmail.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ui/windows.h"
#include "ventes.h"
#include "word/application.h"
#include "word/bookmarks.h"
#include "word/document.h"
#include "word/libreoffice.h"
#include "wordtestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FAVOIR;
namespace I = invoicing;
namespace wt = wordtest;

namespace {

QString signet(const QString &docx, const QString &name)
{
    word::Application app;
    word::Document *doc = app.open(docx, true);
    if (!doc->bookmarks().exists(name))
        return QStringLiteral("<none>");
    return doc->bookmarks().range(name).text();
}

QString textes(const QString &docx, const char *prefixe)
{
    QString s;
    for (const QString &part : wt::partNames(docx))
        if (part.startsWith(QLatin1String(prefixe)))
            s += wt::Xml(docx, part).text();
    return s;
}

QString entetes(const QString &docx)
{
    return textes(docx, "word/header");
}

// The template texts a composed document must not keep: placeholders and the provisional mark.
QStringList restesDeModele(const QString &docx)
{
    static const QRegularExpression repere(
        QStringLiteral("XXXX|adresse \\d|livraison \\d|RAISON SOCIALE|Document provisoire|«[^»]*»"));
    QStringList restes;
    for (const char *prefixe : {"word/document", "word/header", "word/footer"}) {
        auto it = repere.globalMatch(textes(docx, prefixe));
        while (it.hasNext())
            restes << QLatin1String(prefixe) + QStringLiteral(": ") + it.next().captured();
    }
    return restes;
}

QString lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// --- The totals' texts

TEST(FavoirDocRegles, TotalsUnsignedWithTheSecondCurrency)
{
    forms::setDecimalMarkSetting('.');
    const struct {
        const char *nom, *ht, *tva, *taux;
        double coeff;
        QStringList attendu;
    } cas[] = {
        {"stored negative",
         "-1850",
         "-370",
         "20",
         0,
         {"SHTNET= 1 850.00", "STXTVA=20.00%", "SMTTVA=  370.00", "STTC= 2 220.00 EUR"}},
        {"typed positive, cents",
         "0.1",
         "0.2",
         "5.5",
         0,
         {"SHTNET=  0.10", "STXTVA=5.50%", "SMTTVA=  0.20", "STTC=  0.30 EUR"}},
        // The converted amount with tax is formatted as computed; before tax and VAT go
        // through Arrondi first.
        {"second currency",
         "-1850",
         "-370",
         "20",
         6.55957,
         {"SHTNET= 1 850.00", "STXTVA=20.00%", "SMTTVA=  370.00", "STTC= 2 220.00 EUR",
          "DEVISE= 14 562.25 FRF", "DEVISEHT= 12 135.20", "DEVISETVA= 2 427.04"}},
        {"no VAT, the rate's own sign",
         "-100",
         "",
         "-1",
         0,
         {"SHTNET=  100.00", "STXTVA=-1.00%", "SMTTVA=  0.00", "STTC=  100.00 EUR"}},
    };
    for (const auto &c : cas) {
        QStringList got;
        for (const auto &[nom, texte] : I::Signets_Totaux_Avoir(c.ht, c.tva, c.taux, c.coeff, "EUR", "FRF"))
            got << nom + "=" + texte;
        EXPECT_EQ(got, c.attendu) << c.nom;
    }
    // A box that holds no number stops the composition.
    EXPECT_THROW(I::Signets_Totaux_Avoir("12a", "0", "20", 0, "", ""), std::exception);
    forms::setDecimalMarkSetting(QChar());
}

// --- The window

class FavoirDocument : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's invoices under their keys of before the numbering,
        // beside the series the cases number.
        numerosAnterieurs(*fam);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        montres = core::repertFamille() + "montres/";
        brouillons = core::repertFamille() + "brouillons/";
        QDir().mkpath(montres);
        QDir().mkpath(brouillons);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString("cp -t " + montres));
        core::setReglage(QString::fromLatin1(office::cleVisionneusePdf), QString("cp -t " + montres));
        core::setReglage(QString::fromLatin1(office::cleClientMail), QStringLiteral("true"));
        core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        dossier = ui::Dossier_Fichiers_Appli();
        ASSERT_FALSE(dossier.isEmpty());
        QFile::remove(dossier + "AVOIR.dotx");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/AVOIR.dotx"),
                                dossier + "AVOIR.dotx"));
        for (const char *nom : {"A24052.FAC", "A24060.FAC", "A24052.PDF"})
            while (QFile::exists(ui::Rech_Doc(dossier, nom)))
                QFile::remove(ui::Rech_Doc(dossier, nom));
        core::Context &c = ctx();
        c.ParamG_COEFFDEV = 0;
        c.ParamG_LIBDEV1 = "EUR";
        c.ParamG_LIBDEV2 = "FRF";
        if (!c.Rs_TCLI) {
            c.Rs_TCLI = c.Db_Appli->openTable("TCLI", db::OpenMode::ReadOnly);
            c.Rs_TCLI->setIndex("PrimaryKey");
        }
        fam->run(2, "UPDATE TAFF SET TAFF_Contact = 'M. Hayon', TAFF_USER1 = 'Quai 4', TAFF_notes1 = NULL, "
                    "TAFF_Immatr = 'GH-138-AA' WHERE TAFF_Numaff = 'A0138'");
        fam->run(2,
                 "UPDATE TCLI SET TCLI_EMAILFACT = 'compta@voltrans.example' WHERE TCLI_CODE = 'VOLTRANS'");
        // A credit note without a job.
        fam->run(
            2,
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DatFact, TFAC_NumAff, TFAC_TypAff, TFAC_MtHT, "
            "TFAC_MtTVA, TFAC_CodTVA, TFAC_Acompte) VALUES ('A24060', 'VOLTRANS', ?, '*', 'SPE', -100, -20, "
            "'1', ?)",
            {QDate(2024, 5, 2), false});
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().ParamG_COEFFDEV = 0;
        ctx().Obj_Word.reset();
    }

    FAVOIR &ouvrir()
    {
        band = std::make_unique<core::MENUVSKR>();
        delete w;
        w = new FAVOIR;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }
    void fiche(const QString &numero)
    {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero) {
                w->SST_Onglet->setTab(0);
                w->DBD_FAC->moveTo(row - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << numero.toStdString();
    }
    QString editer(const QString &numero)
    {
        fiche(numero);
        forms::testing::reset();
        w->Cmd_Editer_Click();
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
            << numero.toStdString() << ": " << forms::testing::shownMessages().join("|").toStdString();
        return ui::Rech_Doc(dossier, numero + ".FAC");
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    QString dossier, montres, brouillons;
    FAVOIR *w = nullptr;
};

TEST_P(FavoirDocument, TheJobsBookmarksAndTheHeadersContact)
{
    auto job = ctx().Db_Appli->openRecordset("SELECT * FROM TAFF WHERE TAFF_Numaff = 'A0138'");
    ASSERT_FALSE(job->eof());
    QStringList got;
    for (const auto &[nom, texte] : I::Signets_Affaire_Avoir(*job, "F24151", "12/03/2024"))
        got << nom + "=" + texte;
    // A Null free field or note is left out; the others get one blank; a Null field of the job
    // gives the empty text.
    EXPECT_EQ(got, QStringList({"AFFUSER1=Quai 4 ", "NUMFACTREF=F24151", "DATFACTREF=12/03/2024",
                                "LIBOPE=Hayon élévateur annulé", "COMMERCIAL=", "DETAIL=", "IMMAT=GH-138-AA",
                                "COMPLIDENT="}));

    const struct {
        const char *numAff, *contact;
    } cas[] = {{"A0138", "M. Hayon"}, {"*", ""},     {"A01380", ""},
               {" A0138", ""},        {"A'138", ""}, {"Z9999", ""}};
    for (const auto &c : cas)
        EXPECT_EQ(I::Contact_Avoir(*ctx().Db_Appli, c.numAff), QString::fromUtf8(c.contact)) << c.numAff;
}

TEST_P(FavoirDocument, EditerComposesTheDemoCreditNote)
{
    ouvrir();
    EXPECT_TRUE(w->Cmd_Editer->isEnabled());
    EXPECT_TRUE(w->Cmd_Voir->isEnabled());
    EXPECT_TRUE(w->CMD_Mail->isEnabled());
    const QString chemin = ui::Rech_Doc(dossier, "A24052.FAC");

    // Refusals: a new credit note, then unsaved changes; nothing composed.
    fiche("A24052");
    w->Mode_Ajout = true;
    forms::testing::reset();
    w->Cmd_Editer_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    w->Mode_Ajout = false;
    w->CTX_FAC_DatRegl->setText("02/05/2024");
    w->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_FALSE(QFile::exists(chemin));
    w->Cmd_Annul_Click();

    // Composed, saved where Rech_Doc says, shown; the amounts without sign.
    ASSERT_EQ(editer("A24052"), chemin);
    ASSERT_TRUE(QFile::exists(chemin));
    ASSERT_TRUE(w->App_Word);
    EXPECT_EQ(w->App_Word->lastShown(), QFileInfo(chemin).absoluteFilePath());
    EXPECT_EQ(signet(chemin, "SHTNET"), " 1 850.00");
    EXPECT_EQ(signet(chemin, "SMTTVA"), "  370.00");
    EXPECT_EQ(signet(chemin, "STTC"), " 2 220.00 EUR");
    EXPECT_EQ(signet(chemin, "NUMFACTREF"), "F24151");
    EXPECT_EQ(signet(chemin, "DATFACTREF"), "12/03/2024");
    EXPECT_EQ(signet(chemin, "LIBOPE"), "Hayon élévateur annulé");
    EXPECT_EQ(signet(chemin, "AFFUSER1"), "Quai 4 ");
    EXPECT_EQ(signet(chemin, "AFFNOTES1"), ""); // Null: left as the template has it, empty
    EXPECT_EQ(signet(chemin, "DEVISE"), "");    // no second currency
    const QString haut = entetes(chemin);
    EXPECT_TRUE(haut.contains("AVOIR N° A24052")) << haut.toStdString();
    EXPECT_TRUE(haut.contains("Contact M. Hayon")) << haut.toStdString();
    // A document the customer can be sent: no placeholder, nothing provisional, on either page's
    // header and footer.
    EXPECT_EQ(restesDeModele(chemin), QStringList());
    EXPECT_TRUE(textes(chemin, "word/footer").contains("VOLSKAR - conditions générales au verso"));

    // Again: No keeps the file, Yes composes it afresh, with the second currency now.
    const QString avant = lire(chemin);
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Ce document existe déjà, souhaitez vous continuer ?"});
    EXPECT_EQ(lire(chemin), avant);
    ctx().ParamG_COEFFDEV = 6.55957;
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Editer_Click();
    EXPECT_EQ(signet(chemin, "DEVISE"), " 14 562.25 FRF");
    EXPECT_EQ(signet(chemin, "DEVISEHT"), " 12 135.20");
    EXPECT_EQ(signet(chemin, "DEVISETVA"), " 2 427.04");

    // The document now stops the credit note's deletion.
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    auto reste = ctx().Db_Appli->openRecordset("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'A24052'");
    EXPECT_EQ(reste->value(0).toInt(), 1);

    // A failed save is reported and leaves what was there.
    QFile::remove(chemin);
    ASSERT_TRUE(QDir().mkpath(chemin));
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Editer_Click();
    EXPECT_TRUE(QFileInfo(chemin).isDir());
    EXPECT_EQ(forms::testing::shownMessages().size(), 2); // the question, then the save's failure
    QDir(chemin).removeRecursively();
}

TEST_P(FavoirDocument, NoJobAMissingCustomerAndATemplateLackingBookmarks)
{
    ouvrir();
    // Without a job: the job block and the contact stay empty.
    const QString sans = editer("A24060");
    ASSERT_TRUE(QFile::exists(sans));
    EXPECT_EQ(signet(sans, "NUMFACTREF"), "");
    EXPECT_EQ(signet(sans, "LIBOPE"), "");
    EXPECT_EQ(signet(sans, "SHTNET"), "  100.00");
    EXPECT_TRUE(entetes(sans).contains("AVOIR N° A24060"));

    // A template with only some of the bookmarks: the others are skipped without a message.
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    b.body = wt::p(wt::r("Avoir ") + wt::bm("STTC", wt::r("XXXX")));
    QFile f(dossier + "AVOIR.dotx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.build());
    f.close();
    QFile::remove(sans);
    EXPECT_EQ(editer("A24060"), sans);
    EXPECT_EQ(signet(sans, "STTC"), "  120.00 EUR");

    // A number that would name a file elsewhere: refused, nothing written.
    fam->run(
        2,
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DatFact, TFAC_NumAff, TFAC_TypAff, TFAC_MtHT, "
        "TFAC_MtTVA, TFAC_CodTVA, TFAC_Acompte) VALUES (?, 'VOLTRANS', ?, '*', 'SPE', -10, -2, '1', ?)",
        {QStringLiteral("A2/../61"), QDate(2024, 5, 2), false});
    w->CMD_REFRESH_Click();
    fiche("A2/../61");
    forms::testing::reset();
    w->Cmd_Editer_Click();
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().first().startsWith("Rech. doc: "));
    EXPECT_FALSE(QFile::exists(dossier + "61.FAC"));
    EXPECT_FALSE(QFile::exists(QDir(dossier).absoluteFilePath("../61.FAC")));

    // A customer that is gone: the message, nothing composed.
    fam->run(2, "UPDATE TFAC SET TFAC_CodCli = 'ZZPARTI' WHERE TFAC_NumFact = 'A24052'");
    w->CMD_REFRESH_Click();
    fiche("A24052");
    forms::testing::reset();
    w->App_Word.reset();
    w->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Le client n'existe plus !"});
    EXPECT_FALSE(QFile::exists(ui::Rech_Doc(dossier, "A24052.FAC")));
    EXPECT_FALSE(w->App_Word);
}

TEST_P(FavoirDocument, VoirAtBothAccessLevels)
{
    ouvrir();
    const QString chemin = ui::Rech_Doc(dossier, "A24052.FAC");
    fiche("A24052");
    forms::testing::reset();
    w->Cmd_Voir_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"L'édition de l'avoir n'a pas été effectuée."});
    EXPECT_FALSE(w->App_Word);

    ASSERT_EQ(editer("A24052"), chemin);
    w->App_Word.reset();
    // Level 2: the stored document itself.
    w->Cmd_Voir_Click();
    ASSERT_TRUE(w->App_Word);
    EXPECT_EQ(w->App_Word->lastShown(), QFileInfo(chemin).absoluteFilePath());
    // A read-only profile: no document made, but "Re&voir" shows a write-protected copy, never the
    // stored file.
    delete w;
    w = nullptr;
    band = std::make_unique<core::MENUVSKR>();
    band->menuItem("M_AVOIR")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    w = new FAVOIR;
    w->Form_Load();
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(w->Niveau_Acces, 1);
    EXPECT_FALSE(w->Cmd_Editer->isEnabled());
    EXPECT_FALSE(w->CMD_Mail->isEnabled());
    EXPECT_TRUE(w->Cmd_Voir->isEnabled());
    fiche("A24052");
    forms::testing::reset();
    w->Cmd_Voir_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    ASSERT_TRUE(w->App_Word);
    const QString copie = w->App_Word->lastShown();
    EXPECT_NE(copie, QFileInfo(chemin).absoluteFilePath());
    EXPECT_FALSE(QFile::permissions(copie) & QFile::WriteOwner) << copie.toStdString();
    // Called whatever the button's state: the read-only message, not the question.
    forms::testing::reset();
    w->Cmd_Editer_Click();
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_NE(forms::testing::shownMessages().value(0),
              "Ce document existe déjà, souhaitez vous continuer ?");
}

// A new credit note saved by its button is composed by "E&diter" at once, with nothing refused,
// and F8 then reaches the list.
TEST_P(FavoirDocument, ACreditNoteSavedIsComposedAtOnce)
{
    ouvrir();
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->Mode_Ajout);
    int row = -1;
    for (int i = 0; i < w->DBC_CLI->rowCount(); ++i)
        if (w->DBC_CLI->columnText(i, 0) == "VOLTRANS")
            row = i;
    ASSERT_GE(row, 0);
    w->DBC_CLI->setListIndex(row);
    w->DBC_CLI->setEditText("VOLTRANS");
    w->DBC_CLI_LostFocus();
    w->DBG_RECHFAC->fetchAll();
    int facture = -1;
    for (int r = 1; r <= w->DBG_RECHFAC->maxRows(); ++r)
        if (w->DBG_RECHFAC->cellText(r, 1) == "F24151")
            facture = r;
    ASSERT_GT(facture, 0);
    w->DBG_RECHFAC_DblClick(facture, 1);
    w->BXC_TVA->setCurrentIndex(int(ctx().Tab_TTVA_Code.indexOf("1")));
    w->BXC_TVA_Click();
    w->CTX_FAC_MtHT->setText("-100");
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(w->Mode_Ajout) << forms::testing::shownMessages().join("|").toStdString();
    const QString numero = w->CTX_FAC_NumFact->text();
    ASSERT_EQ(numero.size(), 9);
    ASSERT_FALSE(I::Facture_Editee(numero));

    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Editer, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    const QString chemin = I::Document_Facture(numero);
    ASSERT_TRUE(QFile::exists(chemin)) << chemin.toStdString();
    EXPECT_EQ(signet(chemin, "NUMFACTREF"), "F24151");
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    QFile::remove(chemin);
}

TEST_P(FavoirDocument, MailRefusals)
{
    ouvrir();
    // From the list: back to the list, nothing else.
    w->SST_Onglet->setTab(0);
    w->CMD_Mail_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // Not composed yet: the message, no PDF, no draft, the waiting window closed.
    fiche("A24052");
    w->CMD_Mail_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"L'édition de la facture n'a pas été effectuée."});
    EXPECT_FALSE(QFile::exists(ui::Rech_Doc(dossier, "A24052.PDF")));
    EXPECT_TRUE(QDir(brouillons).entryList({"*.eml"}, QDir::Files).isEmpty());
    EXPECT_EQ(ui::messageCourant(), nullptr);

    // A document that cannot be exported: its message, then no draft; the waiting window closed.
    {
        QFile f(ui::Rech_Doc(dossier, "A24052.FAC"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas un document");
    }
    forms::testing::reset();
    w->CMD_Mail_Click();
    ASSERT_EQ(forms::testing::shownMessages().size(), 2)
        << forms::testing::shownMessages().join("|").toStdString();
    EXPECT_TRUE(forms::testing::shownMessages().last().startsWith("Generer PDF : "));
    EXPECT_TRUE(QDir(brouillons).entryList({"*.eml"}, QDir::Files).isEmpty());
    EXPECT_EQ(ui::messageCourant(), nullptr);
}

class FavoirDocumentPdf : public FavoirDocument
{
};

TEST_P(FavoirDocumentPdf, TheCreditNoteMailedAsAPdf)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wt::haveProgram("pdftotext"), "pdftotext (poppler-utils)");
    ouvrir();
    const QString doc = editer("A24052");
    ASSERT_TRUE(QFile::exists(doc));
    forms::testing::reset();
    w->CMD_Mail_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join("|").toStdString();
    EXPECT_EQ(ui::messageCourant(), nullptr);
    // The Word of the export has ended.
    ASSERT_TRUE(w->App_Word);
    EXPECT_TRUE(w->App_Word->ended());

    const QString pdf = office::cheminPdf(doc);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    const QString texte = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *attendu : {"AVOIR N° A24052", "Total HT 1 850.00", "Total TTC 2 220.00 EUR", "F24151"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains("-1 850")) << texte.toStdString();

    const QStringList mails = QDir(brouillons).entryList({"*.eml"}, QDir::Files);
    ASSERT_EQ(mails.size(), 1);
    const QString eml = lire(brouillons + mails.first());
    EXPECT_TRUE(eml.contains("To: compta@voltrans.example")) << eml.toStdString();
    EXPECT_TRUE(eml.contains("Subject: =?UTF-8?")); // "Facture n° A24052"
    EXPECT_TRUE(eml.contains("filename=\"A24052.PDF\""));

    // Without an address: said, and the message is still prepared, to nobody.
    fam->run(2, "UPDATE TCLI SET TCLI_EMAILFACT = NULL, TCLI_EMAIL = NULL WHERE TCLI_CODE = 'VOLTRANS'");
    QDir(brouillons).removeRecursively();
    QDir().mkpath(brouillons);
    forms::testing::reset();
    w->CMD_Mail_Click();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Aucune adresse mail définie dans la fiche client ..."});
    const QStringList encore = QDir(brouillons).entryList({"*.eml"}, QDir::Files);
    ASSERT_EQ(encore.size(), 1);
    EXPECT_FALSE(lire(brouillons + encore.first()).contains("To:"));
}

INSTANTIER_MOTEURS(FavoirDocument);
INSTANTIER_MOTEURS(FavoirDocumentPdf);

} // namespace
