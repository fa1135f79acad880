// The side panels of the customer record driven offscreen on a demo family: the countries list,
// the address copy, the alert, memo and amounts-due panels, the invoice list, the customer
// documents and the map hand-off against a local geocoding stub and a stand-in map program.
#include "fichierclients.h"

#include "core/reglages.h"
#include "customers/grillefactures.h"
#include "customers/panneaux.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/gword.h"
#include "ui/geocoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <quazip.h>
#include <quazipfile.h>

using core::ctx;
using customers::FCLIVSK;
using customers::GrilleFactures;

namespace {

bool focusIn(QWidget *w)
{
    for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (f == w)
            return true;
    return false;
}

// --- Countries, address copy, panels

TEST(FCLIVSKPanneaux, CountriesListOpensOnUnlockedFieldsAndThePageShownDecidesTheField)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("WAGNER");
    // The countries are read when their list is first opened.
    EXPECT_EQ(w.DBD_PAYS->recordset(), nullptr);

    // A locked field opens nothing, neither by F4 nor by its button.
    w.CTX_CLI_Pays->setReadOnly(true);
    w.CTX_CLI_Pays->setFocus();
    QTest::keyClick(w.CTX_CLI_Pays, Qt::Key_F4);
    w.Cmd_Lst_PaysLivr_Click();
    EXPECT_TRUE(w.Frm_pays->isHidden());
    w.CTX_CLI_Pays->setReadOnly(false);

    // Opened from the delivery field, chosen on the name column with the invoicing page shown:
    // the invoicing field gets the row's code.
    w.CTX_CLI_Pays->setFocus();
    QTest::keyClick(w.CTX_CLI_Pays, Qt::Key_F4);
    EXPECT_TRUE(w.Frm_pays->isVisible());
    EXPECT_TRUE(focusIn(w.DBG_PAYS));
    ASSERT_EQ(w.DBG_PAYS->cellText(1, 1), "B");
    ASSERT_EQ(w.DBG_PAYS->cellText(2, 2), "France");
    w.SST_Adresse->setTab(1);
    w.DBG_PAYS_DblClick(1, 2);
    EXPECT_TRUE(w.Frm_pays->isHidden());
    EXPECT_EQ(w.CTX_CLI_PaysFact->text(), "B");
    EXPECT_EQ(w.CTX_CLI_Pays->text(), "");
    EXPECT_TRUE(w.DBD_CLI->isDirty());

    // Escape and the close button write nothing.
    w.Cmd_Lst_PaysFact_Click();
    ASSERT_TRUE(w.Frm_pays->isVisible());
    QTest::keyClick(w.DBG_PAYS->view(), Qt::Key_Escape);
    EXPECT_TRUE(w.Frm_pays->isHidden());
    w.Cmd_Lst_PaysFact_Click();
    QTest::mouseClick(w.Cmd_Fermer_ListePays, Qt::LeftButton);
    EXPECT_TRUE(w.Frm_pays->isHidden());
    EXPECT_EQ(w.CTX_CLI_PaysFact->text(), "B");

    // Enter on the delivery page writes the delivery country.
    w.SST_Adresse->setTab(0);
    w.Cmd_Lst_PaysLivr_Click();
    w.DBG_PAYS->setActiveCell(2, 2);
    QTest::keyClick(w.DBG_PAYS->view(), Qt::Key_Return);
    EXPECT_EQ(w.CTX_CLI_Pays->text(), "F");
    EXPECT_TRUE(w.Frm_pays->isHidden());
    EXPECT_EQ(f.messages(), QStringList());
    w.Cmd_Annul_Click();
}

TEST(FCLIVSKPanneaux, IdemLivraisonCopiesEvenAnEmptyAddress)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("ULTRAFROID");
    for (forms::TextBox *t :
         {w.CTX_CLI_Adr1, w.CTX_CLI_Adr2, w.CTX_CLI_Adr3, w.CTX_CLI_CodP, w.CTX_CLI_Ville, w.CTX_CLI_Pays})
        t->setText("");
    w.CTX_CLI_AdrFact2->setText("Bâtiment B");
    w.CTX_CLI_RS->setText("Frigo Service");
    w.Cmd_IdemLivr_Click();
    EXPECT_EQ(w.CTX_CLI_RSFact->text(), "Frigo Service");
    for (forms::TextBox *t : {w.CTX_CLI_AdrFact1, w.CTX_CLI_AdrFact2, w.CTX_CLI_AdrFact3, w.CTX_CLI_CodPFact,
                              w.CTX_CLI_VilleFact, w.CTX_CLI_PaysFact})
        EXPECT_EQ(t->text(), "") << t->objectName().toStdString();
    // Nothing is saved by the copy.
    EXPECT_EQ(f.value("SELECT TCLI_VilleFact FROM TCLI WHERE TCLI_Code = 'ULTRAFROID'").toString(), "Brest");
    w.Cmd_Annul_Click();
}

TEST(FCLIVSKPanneaux, AlertMemoAndAmountsDuePanels)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("VOLTRANS");
    w.Cmd_Alerte_Click();
    EXPECT_TRUE(w.Frm_Alerte->isVisible());
    EXPECT_EQ(f.focus(), "CTX_Alerte");
    w.Cmd_Alerte_Click();
    EXPECT_TRUE(w.Frm_Alerte->isHidden());
    EXPECT_EQ(f.focus(), "CTX_CLI_Code");

    w.Cmd_Alerte_Click();
    QTest::keyClick(w.CTX_Alerte, Qt::Key_Escape);
    EXPECT_TRUE(w.Frm_Alerte->isHidden());

    w.Cmd_memo_Click();
    EXPECT_EQ(f.focus(), "CTX_MEMO");
    QTest::keyClick(w.CTX_MEMO, Qt::Key_Escape);
    EXPECT_TRUE(w.Frm_Memo->isHidden());
    EXPECT_EQ(f.focus(), "CTX_CLI_Code");

    // Amounts due: shown with the focus on the close button; Escape and leaving a box hide it.
    w.CMD_EnCours_Click();
    EXPECT_TRUE(w.FRM_ResteDu->isVisible());
    EXPECT_EQ(f.focus(), "Cmd_FermerResteDu");
    // The demo's direct sales, and its customers' account: two stages of 7 680, the first overdue,
    // the second due today.
    EXPECT_EQ(w.CTX_ResteDu->text(), customers::Format_Montant(138 + 0 + 1440 + 7680 + 7680));
    EXPECT_EQ(w.CTX_ResteDuRetard->text(), customers::Format_Montant(138 + 7680));
    QTest::keyClick(w.Cmd_FermerResteDu, Qt::Key_Escape);
    EXPECT_TRUE(w.FRM_ResteDu->isHidden());
    w.CMD_EnCours_Click();
    w.CTX_ResteDu->setFocus();
    QTest::keyClick(w.CTX_ResteDu, Qt::Key_Escape);
    EXPECT_TRUE(w.FRM_ResteDu->isHidden());
    w.CMD_EnCours_Click();
    w.CTX_ResteDuRetard->setFocus();
    w.CTX_CLI_RS->setFocus();
    EXPECT_TRUE(w.FRM_ResteDu->isHidden());

    // A customer without invoices to count shows nothing; a customer being created beeps.
    f.fiche("WAGNER");
    w.CMD_EnCours_Click();
    EXPECT_TRUE(w.FRM_ResteDu->isHidden());
    w.Cmd_ADD_Click();
    const int beeps = forms::beepCount();
    w.CMD_EnCours_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(f.focus(), "CTX_CLI_Code");
    w.CMD_ListeFact_Click();
    EXPECT_TRUE(w.Frm_ListeFact->isHidden());
    EXPECT_EQ(f.messages(), QStringList());
}

// --- Invoices

struct Facture {
    const char *numero;
    double ht, tva, port;
    const char *codPort;
    double frais, regle;
};
struct LigneAttendue {
    double totalTva, ttc, resteDu;
    bool rouge;
};

TEST(FCLIVSKPanneaux, InvoiceListComputedColumnsAndTotals)
{
    const struct Cas {
        const char *client;
        QList<Facture> factures;
        QList<LigneAttendue> lignes; // newest first
        QString resteDu, retard;     // empty: the boxes are not written
    } cas[] = {
        {"T138", {{"F1", 100, 20, 10, "1", 5, 0}}, {{23, 138, 138, true}}, "138.00", "138.00"},
        {"T004", {{"F2", 200, 40, 0, "1", 0, 239.996}}, {{40, 240, 0, false}}, "0.00", "0.00"},
        {"TVAX", {{"F3", 100, 20, 10, "9", 0, 0}}, {{20, 130, 130, true}}, "130.00", "130.00"},
        {"TPF",
         {{"PF-A1", 100, 20, 0, "1", 0, 0}, {"PF-A2", 50, 10, 0, "1", 0, 0}},
         {{10, 60, 60, true}, {20, 120, 120, true}},
         "",
         ""},
        {"TAV", {{"A1", -50, -10, 0, "1", 0, 0}}, {{-10, -60, -60, true}}, "", ""},
    };
    Fichier f([&](Family &fam) {
        for (const Cas &c : cas) {
            fam.exec("VOLSKAR.db", "INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)",
                     {c.client, c.client});
            int jour = 1;
            for (const Facture &x : c.factures)
                fam.exec(
                    "VOLSKAR.db",
                    "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, TFAC_MtHT, "
                    "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, TFAC_FRAISFAC, TFAC_CodTVAFraisFac, "
                    "TFAC_REGLE, TFAC_NumAff) VALUES (?, ?, ?, 'CHQ', ?, ?, ?, ?, ?, '1', ?, 'A0001')",
                    {x.numero, c.client, QDate(2024, 1, jour++), x.ht, x.tva, x.port, x.codPort, x.frais,
                     x.regle});
        }
    });
    forms::setDecimalMarkSetting('.');
    f.open();
    FCLIVSK &w = *f.w;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.client);
        f.fiche(c.client);
        w.CTX_ResteDu2->setText("avant");
        w.CTX_ResteDuRetard2->setText("avant");
        w.CMD_ListeFact_Click();
        ASSERT_TRUE(w.Frm_ListeFact->isVisible());
        EXPECT_TRUE(focusIn(w.DBG_ListeFact));
        EXPECT_EQ(w.CTL_NbrFact->text(), "Nbr factures: " + QString::number(c.lignes.size()));
        ASSERT_EQ(w.DBG_ListeFact->maxRows(), c.lignes.size());
        for (int r = 0; r < c.lignes.size(); ++r) {
            const LigneAttendue &l = c.lignes.at(r);
            EXPECT_NEAR(w.DBG_ListeFact->cellValue(r + 1, GrilleFactures::TotalTVA).toDouble(), l.totalTva,
                        1e-9);
            EXPECT_NEAR(w.DBG_ListeFact->cellValue(r + 1, GrilleFactures::TTC).toDouble(), l.ttc, 1e-9);
            EXPECT_EQ(w.DBG_ListeFact->cellValue(r + 1, GrilleFactures::ResteDu).toDouble(), l.resteDu);
            EXPECT_EQ(w.DBG_ListeFact->cellForeColor(r + 1, GrilleFactures::ResteDu),
                      forms::fromBgr(l.rouge ? 0xFF : 0));
            EXPECT_EQ(w.DBG_ListeFact->cellText(r + 1, GrilleFactures::CodCli), c.client);
            EXPECT_EQ(w.DBG_ListeFact->cellText(r + 1, GrilleFactures::NumAff), "A0001");
        }
        EXPECT_EQ(w.CTX_ResteDu2->text(), c.resteDu.isEmpty() ? "avant" : c.resteDu);
        EXPECT_EQ(w.CTX_ResteDuRetard2->text(), c.retard.isEmpty() ? "avant" : c.retard);
        // A second click reads the list again and hides it.
        w.CMD_ListeFact_Click();
        EXPECT_TRUE(w.Frm_ListeFact->isHidden());
        EXPECT_EQ(f.focus(), "CTX_CLI_Code");
    }
    EXPECT_EQ(w.DBG_ListeFact->headerText(13), "Reste dû");
    EXPECT_EQ(f.messages(), QStringList());

    // No invoice: the message, the panel as it was; the list page hides a shown list.
    f.fiche("WAGNER");
    w.CMD_ListeFact_Click();
    EXPECT_EQ(f.messages(), QStringList{"Aucune facture émise pour ce client ..."});
    EXPECT_TRUE(w.Frm_ListeFact->isHidden());
    f.fiche("T138");
    w.CMD_ListeFact_Click();
    ASSERT_TRUE(w.Frm_ListeFact->isVisible());
    w.CTX_CLI_Code->setFocus();
    QTest::keyClick(w.CTX_CLI_Code, Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_TRUE(w.Frm_ListeFact->isHidden());
    forms::setDecimalMarkSetting(QChar());
}

TEST(FCLIVSKPanneaux, AmountFormat)
{
    const struct {
        double montant;
        QChar marque;
        QString texte;
    } cas[] = {
        {1234567.5, ',', "1 234 567,50"},
        {1234567.5, '.', "1 234 567.50"},
        {500, ',', "500,00"},
        {0, '.', "0.00"},
        {0.004, '.', "0.00"},
        {-0.004, '.', "0.00"},
        {-1234.5, ',', "-1 234,50"},
        {999999.999, '.', "1 000 000.00"},
        {123456, '.', "123 456.00"},
    };
    for (const auto &c : cas) {
        forms::setDecimalMarkSetting(c.marque);
        EXPECT_EQ(customers::Format_Montant(c.montant), c.texte) << c.montant;
    }
    forms::setDecimalMarkSetting(QChar());
}

// --- Documents

QByteArray partie(const QString &zipPath, const QString &part)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile file(&zip);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The text between a bookmark's start and its end in a document's XML.
QString signet(const QByteArray &xml, const QString &name)
{
    const QString s = QString::fromUtf8(xml);
    // Bookmark names compare without regard to case.
    const int start = int(s.indexOf("w:name=\"" + name + "\"", 0, Qt::CaseInsensitive));
    if (start < 0)
        return "<absent>";
    const int end = int(s.indexOf("<w:bookmarkEnd", start));
    QString text;
    static const QRegularExpression run("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    auto it = run.globalMatch(s.mid(start, end - start));
    while (it.hasNext())
        text += it.next().captured(1);
    return text;
}

struct Documents : Fichier {
    using Fichier::Fichier;
    QString dossier() const { return core::ctx().Rep_Appli; }
    void preparer()
    {
        // Nothing is shown on the desktop.
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    }
    QStringList listeAffichee() const
    {
        QStringList noms;
        for (int r = 1; r <= w->DBG_Docu->maxRows(); ++r)
            noms << w->DBG_Docu->cellText(r, 1);
        return noms;
    }
};

TEST(FCLIVSKPanneaux, DocumentListOfTheCustomerOnly)
{
    Documents f([](Family &fam) {
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('ABC', 'Abc'), ('ABCD', 'Abcd')");
    });
    f.preparer();
    f.open();
    for (const char *name :
         {"ABC_Lettre.docx", "ABC_X.doc", "ABCD_Y.docx", "ABC_Lettre.doc", "abc_Z.docx", "ABC_note.txt"}) {
        QFile file(f.dossier() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    f.fiche("ABC");
    f.w->Cmd_Docu_Click();
    EXPECT_TRUE(f.w->FRM_Docu->isVisible());
    EXPECT_EQ(f.listeAffichee(), (QStringList{"Lettre", "X"}));
    EXPECT_TRUE(f.w->DBG_Docu->cellLocked(1, 1));
    // No document: the panel opens on an empty list.
    f.fiche("WAGNER");
    f.w->Cmd_Docu_Click();
    EXPECT_TRUE(f.w->FRM_Docu->isVisible());
    EXPECT_EQ(f.listeAffichee(), QStringList());
    f.w->Cmd_NewDocu_Close_Click();
    EXPECT_TRUE(f.w->FRM_Docu->isHidden());
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FCLIVSKPanneaux, ADocumentFromTheTemplateFilledSavedAndReadBack)
{
    Documents f;
    f.preparer();
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("VOLTRANS");
    w.Cmd_Docu_Click();
    EXPECT_EQ(f.listeAffichee(), QStringList{"Bienvenue"});
    w.Cmd_NewDocu_Click();
    EXPECT_TRUE(w.FRM_Docu->isHidden());
    ASSERT_TRUE(w.Frm_dot->isVisible());
    ASSERT_EQ(w.DBG_DOT->maxRows(), 1);
    EXPECT_EQ(w.DBG_DOT->cellText(1, 1), "Courrier");
    // The proposed name is the template's; the user types another.
    forms::testing::queueInput("Relance juin");
    w.DBG_DOT_DblClick(1, 1);
    EXPECT_TRUE(w.Frm_dot->isHidden());
    const QString fichier = f.dossier() + "VOLTRANS_Relance juin.docx";
    ASSERT_TRUE(QFileInfo(fichier).isFile()) << f.messages().join("|").toStdString();
    const QByteArray xml = partie(fichier, "word/document.xml");
    EXPECT_EQ(signet(xml, "TCLI_RS"), "Voltrans Logistique");
    EXPECT_EQ(signet(xml, "TPAYS_LIBELLE"), "France");
    EXPECT_EQ(signet(xml, "TCLI_Ville"), "Nantes");
    // An empty field keeps the template's text; the validated customer ticks its box.
    EXPECT_EQ(signet(xml, "TCLI_Notes1"), "(aucune note)");
    EXPECT_TRUE(xml.contains("<w14:checked w14:val=\"1\""));
    EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});

    // A blank document, a cleared name, refused names.
    forms::testing::queueInput("Note libre");
    w.Cmd_SansDot_Click();
    EXPECT_TRUE(QFileInfo(f.dossier() + "VOLTRANS_Note libre.docx").isFile());
    const int avant = int(QDir(f.dossier()).entryList(QDir::Files).size());
    forms::testing::queueInput("");
    w.Cmd_SansDot_Click();
    for (const char *refus : {"a/b", "..", "a\\b", "x:y", "quoi?", "fin."}) {
        forms::testing::reset();
        forms::testing::queueInput(refus);
        w.Cmd_SansDot_Click();
        const QStringList shown = f.messages();
        ASSERT_EQ(shown.size(), 2) << refus;
        EXPECT_TRUE(shown.at(1).startsWith("Nom de document incorrect")) << refus;
    }
    EXPECT_EQ(QDir(f.dossier()).entryList(QDir::Files).size(), avant);

    // An existing name is replaced only when the user says so.
    QFile existant(f.dossier() + "VOLTRANS_Bienvenue.docx");
    const qint64 taille = existant.size();
    forms::testing::queueInput("Bienvenue");
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_SansDot_Click();
    EXPECT_EQ(existant.size(), taille);
    forms::testing::queueInput("Bienvenue");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_SansDot_Click();
    EXPECT_NE(existant.size(), taille);
    EXPECT_EQ(signet(partie(existant.fileName(), "word/document.xml"), "TCLI_RS"), "<absent>");

    // Deletion: No keeps the file, Yes removes it and its row.
    w.Cmd_Docu_Click();
    ASSERT_EQ(f.listeAffichee(), (QStringList{"Bienvenue", "Note libre", "Relance juin"}));
    w.DBG_Docu->setActiveCell(2, 1);
    forms::testing::queueAnswer(QMessageBox::No);
    QTest::keyClick(w.DBG_Docu->view(), Qt::Key_Delete);
    EXPECT_TRUE(QFileInfo(f.dossier() + "VOLTRANS_Note libre.docx").isFile());
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::keyClick(w.DBG_Docu->view(), Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo(f.dossier() + "VOLTRANS_Note libre.docx").exists());
    EXPECT_EQ(f.listeAffichee(), (QStringList{"Bienvenue", "Relance juin"}));
    // Opening shows the document; closing the panel quits the word processor.
    w.DBG_Docu_DblClick(2, 1);
    ASSERT_TRUE(w.Obj_Word_Client && w.Obj_Word_Client->hasActiveDocument());
    EXPECT_FALSE(w.Obj_Word_Client->activeDocument()->isReadOnly());
    w.Cmd_NewDocu_Close_Click();
    EXPECT_TRUE(w.Obj_Word_Client->ended());
    w.Cmd_NewDocu_Close_Click();
}

TEST(FCLIVSKPanneaux, NoTemplateAsksAtOnceForABlankDocument)
{
    Documents f;
    f.preparer();
    f.open();
    QFile::remove(f.dossier() + "CLIMOD_Courrier.dotx");
    f.fiche("XAVIER");
    forms::testing::queueInput("Vierge");
    f.w->Cmd_NewDocu_Click();
    EXPECT_TRUE(f.w->Frm_dot->isHidden());
    EXPECT_TRUE(QFileInfo(f.dossier() + "XAVIER_Vierge.docx").isFile());
}

TEST(FCLIVSKPanneaux, AReadOnlyProfileOpensDocumentsReadOnlyAndChangesNone)
{
    Documents f;
    f.preparer();
    f.band->menuItem("M_SAICLI")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FCLIVSK &w = *f.w;
    ASSERT_EQ(w.Niveau_Acces, 1);
    f.fiche("VOLTRANS");
    const QString fichier = f.dossier() + "VOLTRANS_Bienvenue.docx";
    const QDateTime avant = QFileInfo(fichier).lastModified();
    const QByteArray octets = [&] {
        QFile file(fichier);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    w.Cmd_Docu_Click();
    w.DBG_Docu->setActiveCell(1, 1);
    QTest::keyClick(w.DBG_Docu->view(), Qt::Key_Delete);
    w.Cmd_NewDocu_Click();
    EXPECT_FALSE(w.Nouveau_Document_Client("Courrier"));
    for (const QString &m : f.messages())
        EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
    w.Cmd_Docu_Click();
    w.DBG_Docu_DblClick(1, 1);
    ASSERT_TRUE(w.Obj_Word_Client && w.Obj_Word_Client->hasActiveDocument());
    EXPECT_TRUE(w.Obj_Word_Client->activeDocument()->isReadOnly());
    QFile file(fichier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), octets);
    EXPECT_EQ(QFileInfo(fichier).lastModified(), avant);
    EXPECT_EQ(QDir(f.dossier()).entryList({"VOLTRANS_*"}, QDir::Files),
              QStringList{"VOLTRANS_Bienvenue.docx"});
}

// --- Map

// A geocoding service on 127.0.0.1 answering the requests in turn from a list of answers (the
// last one again when the list runs out); it records the addresses asked.
class Geocodeur
{
public:
    Geocodeur()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { lire(socket); });
            }
        });
        core::setReglage(ui::cleAdresseGeocodage,
                         QString("http://127.0.0.1:" + QString::number(m_server.serverPort())));
    }
    // An answer: the HTTP status and, for 200, the geocoding status and the location.
    void repondre(QList<QPair<int, QByteArray>> answers) { m_answers = std::move(answers); }
    QStringList demandes() const { return m_asked; }

    static QByteArray trouve(const char *lat, const char *lng)
    {
        return QByteArray("<GeocodeResponse><status>OK</status><result><geometry><location><lat>") + lat +
               "</lat><lng>" + lng + "</lng></location></geometry></result></GeocodeResponse>";
    }
    static QByteArray rien() { return "<GeocodeResponse><status>ZERO_RESULTS</status></GeocodeResponse>"; }

private:
    void lire(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
        m_pending.remove(socket);
        m_asked << QUrl::fromPercentEncoding(target.mid(target.indexOf("address=") + 8).replace('+', ' '));
        const auto answer = m_answers.isEmpty()
                                ? qMakePair(200, rien())
                                : (m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first());
        socket->write("HTTP/1.1 " + QByteArray::number(answer.first) +
                      " Stub\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " +
                      QByteArray::number(answer.second.size()) + "\r\nConnection: close\r\n\r\n" +
                      answer.second);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QPair<int, QByteArray>> m_answers;
    QStringList m_asked;
};

struct Carte : Fichier {
    Carte()
        : Fichier()
    {
        // A stand-in map program that writes each argument it gets on a line of its own.
        programme = fam.root() + "carte factice.sh";
        arguments = fam.root() + "arguments.txt";
        QFile script(programme);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + arguments.toUtf8() + ".tmp\"\nmv \"" +
                     arguments.toUtf8() + ".tmp\" \"" + arguments.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        core::setReglage(QString::fromLatin1(customers::cleProgrammeCarte), QString("\"" + programme + "\""));
    }
    QByteArray lire(const QString &path) const
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QString programme, arguments;
};

TEST(FCLIVSKPanneaux, MapSearchesFilesAndTheProgramStarted)
{
    Carte f;
    Geocodeur geo;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("ULTRAFROID");
    const QString points = ctx().Rep_Courant + "TMP_MAPS.TXT";
    const QString config = ctx().Rep_Courant + "Config.ini";

    // First search found.
    geo.repondre({{200, Geocodeur::trouve("48.85", "2.35")}});
    w.CMD_RechGPS_Click();
    EXPECT_EQ(geo.demandes(), QStringList{"France, Brest, Parc d'activités"});
    EXPECT_EQ(w.CTX_CoordGPS->text(), "48.85, 2.35");
    EXPECT_EQ(f.lire(points),
              QByteArray("Ville;RS;LATITUDE;LONGITUDE;ICONE;Infos\r\n"
                         "Brest;Frigo Service Atlantique;48.85; 2.35;violet-vide;Parc d'activit\xe9s\r\n"));
    EXPECT_EQ(f.lire(config),
              QByteArray("[CONFIG]\r\nCHEMINTXT = ") + points.toUtf8() +
                  "\r\nZoom = 10\r\n////////\r\nFichier CSV:\r\nINFO1;INFO2;LATITUDE;LONGITUDE\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(f.arguments), 10000);
    EXPECT_EQ(f.lire(f.arguments), points.toUtf8() + "\n");
    EXPECT_TRUE(w.DBD_CLI->isDirty());
    w.Cmd_Annul_Click();

    // Second search, on the postal code; an existing Config.ini is left alone; a blank country
    // code searches France, an unknown one an empty name.
    QFile::remove(f.arguments);
    {
        QFile ini(config);
        ini.open(QIODevice::WriteOnly);
        ini.write("[CONFIG]\nZoom = 4\n");
    }
    f.fiche("WAGNER");
    geo.repondre({{200, Geocodeur::rien()}, {200, Geocodeur::trouve("47.65", "-2.76")}});
    w.CMD_RechGPS_Click();
    EXPECT_EQ(geo.demandes().mid(1), (QStringList{"France, Vannes, 1 route de Vannes", "France, 56000"}));
    EXPECT_EQ(w.CTX_CoordGPS->text(), "47.65, -2.76");
    EXPECT_TRUE(
        f.lire(points).contains("Vannes;Garage Wagner;47.65; -2.76;violet-vide;1 route de Vannes\r\n"));
    EXPECT_EQ(f.lire(config), QByteArray("[CONFIG]\nZoom = 4\n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(f.arguments), 10000);
    w.Cmd_Annul_Click();
    EXPECT_EQ(f.messages(), QStringList());

    w.CTX_CLI_Pays->setText("ZZ");
    geo.repondre({{200, Geocodeur::rien()}});
    w.CMD_RechGPS_Click();
    EXPECT_TRUE(geo.demandes().last().startsWith(", 56000"));
    EXPECT_EQ(w.CTX_CoordGPS->text(), "");
    EXPECT_EQ(f.messages(),
              QStringList{"Coordonnées GPS non trouvées... A vérifier les données adresse et ville."});
    w.Cmd_Annul_Click();
}

TEST(FCLIVSKPanneaux, AFailedRequestKeepsTheCoordinatesAndAMissingProgramSearchesNothing)
{
    Carte f;
    Geocodeur geo;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("ULTRAFROID");
    geo.repondre({{500, "panne"}});
    w.CMD_RechGPS_Click();
    EXPECT_EQ(w.CTX_CoordGPS->text(), "48.3904, -4.4861");
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("FCLI/cmd_rechgps_click")) << shown.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ctx().Rep_Courant + "TMP_MAPS.TXT"));
    EXPECT_FALSE(w.DBD_CLI->isDirty());

    // Without the map program nothing is searched; the default is WENDIBROK of the family folder.
    core::setReglage(QString::fromLatin1(customers::cleProgrammeCarte), QString());
    const int demandes = int(geo.demandes().size());
    w.CMD_RechGPS_Click();
    EXPECT_EQ(f.messages(), QStringList{"Cette fonction nécessite l'installation du module de cartographie.\n"
                                        "Contacter BORLENATH pour son installation ..."});
    EXPECT_EQ(f.focus(), "CTX_CLI_Code");
    EXPECT_EQ(geo.demandes().size(), demandes);
    EXPECT_EQ(customers::Commande_Carte(f.fam.root()), QStringList{f.fam.root() + "WENDIBROK"});
    // A customer being created only gets the focus back.
    w.Cmd_ADD_Click();
    w.CMD_RechGPS_Click();
    EXPECT_EQ(f.messages(), QStringList());
}

// What a user types, character by character, as the keyboard delivers it: a character without
// a key of its own (accented letters, guillemets, emoji) comes with its text only.
void taperTexte(QWidget *field, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        const char16_t c = one.at(0).unicode();
        const int key = c < 0x7f ? int(QChar(c).toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(field, &release);
    }
}

// The alert and the memo keep every character typed, over several lines, through a save and a
// reopening of the window; so do the country field and the amounts-due boxes' filter.
TEST(FCLIVSKPanneaux, AlertAndMemoKeepTheTextAsTyped)
{
    Fichier f;
    f.open();
    const QStringList lignes = {QStringLiteral("Livr. l'après-midi : 8h,"), QStringLiteral("«urgent» ⚠"),
                                QStringLiteral("quai \"B\" - n° 3; Zoé")};
    const QString attendu = lignes.join(QLatin1Char('\n'));
    f.fiche("VOLTRANS");
    for (const bool alerte : {true, false}) {
        alerte ? f.w->Cmd_Alerte_Click() : f.w->Cmd_memo_Click();
        forms::MemoBox *texte = alerte ? f.w->CTX_Alerte : f.w->CTX_MEMO;
        ASSERT_EQ(f.focus(), texte->objectName());
        EXPECT_EQ(texte->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_TRUE((alerte ? f.w->Frm_Alerte : f.w->Frm_Memo)->autoFillBackground());
        texte->selectAll();
        for (int i = 0; i < lignes.size(); ++i) {
            if (i > 0)
                QTest::keyClick(texte, Qt::Key_Return);
            taperTexte(texte, lignes.at(i));
        }
        EXPECT_EQ(texte->text(), attendu);
        QTest::keyClick(texte, Qt::Key_Escape);
        EXPECT_TRUE((alerte ? f.w->Frm_Alerte : f.w->Frm_Memo)->isHidden());
    }
    f.w->CTX_CLI_Pays->setFocus();
    f.w->CTX_CLI_Pays->selectAll();
    taperTexte(f.w->CTX_CLI_Pays, QStringLiteral("É-U"));
    EXPECT_EQ(f.w->CTX_CLI_Pays->text(), QStringLiteral("É-U"));
    ASSERT_TRUE(f.w->Cmd_Update_Click());
    EXPECT_EQ(f.value("SELECT TCLI_Alerte FROM TCLI WHERE TCLI_Code = 'VOLTRANS'").toString(), attendu);
    EXPECT_EQ(f.value("SELECT TCLI_MEMO FROM TCLI WHERE TCLI_Code = 'VOLTRANS'").toString(), attendu);
    EXPECT_EQ(f.value("SELECT TCLI_Pays FROM TCLI WHERE TCLI_Code = 'VOLTRANS'").toString(), "É-U");

    f.w.reset();
    f.open();
    f.fiche("VOLTRANS");
    EXPECT_EQ(f.w->CTX_Alerte->text(), attendu);
    EXPECT_EQ(f.w->CTX_MEMO->text(), attendu);
    // The alert takes 255 characters.
    f.w->CTX_Alerte->setText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(f.w->CTX_Alerte->text().size(), 255);
    f.w->Cmd_Annul_Click();
}

} // namespace
