#pragma once

// The Word automation class GWORD and the Word application object its operations drive.
//
// Word is the project's word-processor layer (word::Application): documents are .docx files
// filled in memory and saved; "showing Word" opens a saved document in the desktop's word
// processor. The operations keep their original names, slot order and error policy; the
// window operations that have no meaning without a Word window keep their answers and change
// nothing.

#include "core/context.h"
#include "core/errors.h"
#include "word/application.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Database;
}

namespace office {

// Installation settings of the documents (core::reglage keys).
inline constexpr auto cleTraitementTexte = "Word/TraitementTexte"; // shows a saved document; default soffice --writer
inline constexpr auto cleLibreOffice = "Word/LibreOffice";         // soffice command; default soffice
inline constexpr auto cleMiseEnPage =
    "Word/MiseEnPage"; // page answers from LibreOffice's layout; default true

// The layer's settings as the installation sets them.
word::Settings wordSettings();

// A Word application: the layer's application plus what the automation adds on top of it.
class WordApplication : public word::Application
{
public:
    explicit WordApplication(word::Settings settings = wordSettings());

    // Word's Activate: brings the active document to the user once it is visible. A saved
    // document is opened in the desktop's word processor at once; one not saved yet (a new
    // document being filled) is opened as soon as it is saved. A document is shown once per
    // save. False with `error` when the word processor cannot be started.
    bool activateWord(QString *error = nullptr);
    // Shows the pending document when it has been saved since it was last shown.
    bool showPending(QString *error = nullptr);
    // The path last opened in the desktop's word processor (tests, the log).
    QString lastShown() const { return m_lastShown; }

    // Quit ends the application: later operations fail as on a Word that is gone.
    bool ended() const { return m_ended; }
    void end();

    // GWORD's bookkeeping on this application.
    // Set by W_Insertion: where the typed text ends and how many characters it put in the
    // document ("\r\n" is one paragraph mark), so that W_CarGauche called next with the
    // text's length goes back over exactly the typed text.
    struct LastInsertion {
        word::Document *doc = nullptr;
        int textLength = 0;
        int inserted = 0;
        quint64 call = 0;
    } m_lastInsertion;
    quint64 m_calls = 0; // operations run on this application

private:
    word::Document *m_pendingShow = nullptr;
    QString m_lastShown;
    QString m_lastShownStamp;
    bool m_ended = false;
};

// The caller's Word object variable: empty until W_CreationObjet fills it.
using WordObject = std::unique_ptr<WordApplication>;

// The one Word automation instance of the run (Obj_Word). Every operation takes the caller's
// Word object first and returns a flag unless said otherwise. Failures follow one of four
// policies, per operation: a message titled "Erreur Word (<operation>)" with Word's description
// and a normal return; silent; raised to the caller (the layer's word::WordError, or a
// core::AppError when the Word object is empty or ended); and, for the save, a message and False.
class GWORD : public core::Service
{
public:
    GWORD();
    ~GWORD() override;

    // Bookmark catalogue (slot 1): records (module, active form, bookmark) in TSIGNETS of
    // SIGNETS.db in the family folder, when that file exists. Never reports anything.
    void Enreg_Signet(const QString &PSIGNET);

    bool W_CreationObjet(WordObject &POBJ);      // 2
    bool W_FenAppAfficher(WordObject &POBJ);     // 3
    bool W_FenAppRestauration(WordObject &POBJ); // 4
    bool W_Fermer(WordObject &POBJ);             // 5
    // Saves the active document under the name (a real .docx whatever the extension). A
    // failed save shows its message and answers False, so that nothing is mailed or locked on
    // a document never written.
    bool W_FichierEnregistrerSous(WordObject &POBJ, const QString &PNOMFIC);             // 6
    bool W_AffichageNotesBasPg(WordObject &POBJ);                                        // 7
    bool W_FichierEnregistrer(WordObject &POBJ, const QString &PNOMFIC = {});            // 8
    bool W_CarDroite(WordObject &POBJ, const QVariant &PNBR, const QVariant &PSEL = {}); // 9
    bool W_CarGauche(WordObject &POBJ, const QVariant &PNBR, const QVariant &PSEL = {}); // 10
    bool W_FichierOuvrir(WordObject &POBJ, const QString &PNOMFIC);                      // 11
    bool W_FichierOuvrirRO(WordObject &POBJ, const QString &PNOMFIC);                    // 12
    bool W_FinDocument(WordObject &POBJ, const QVariant &POPT = {});                     // 13
    bool W_FinLigneTableau(WordObject &POBJ);                                            // 14
    bool W_FinColonneTableau(WordObject &POBJ);                                          // 15
    bool W_Insertion(WordObject &POBJ, const QVariant &PTXT);                            // 16
    bool W_FenAppDeplacement(WordObject &POBJ, const QString &PFEN, const QVariant &PPOSH,
                             const QVariant &PPOSV);                                            // 17
    bool W_LigneVersBas(WordObject &POBJ);                                                      // 18
    QVariant W_LitPosDebSel(WordObject &POBJ);                                                  // 19
    QVariant W_LitPosFinSel(WordObject &POBJ);                                                  // 20
    QString W_LitTexte(WordObject &POBJ, const QVariant &PDEB = {}, const QVariant &PFIN = {}); // 21
    QString W_LitTexte_OLD(WordObject &POBJ, const QVariant &PDEB, const QVariant &PFIN);       // 22
    bool W_Masque(WordObject &POBJ, const QVariant &POPT = {});                                 // 23
    bool W_MotDroite(WordObject &POBJ, const QVariant &PSEL = {});                              // 24
    bool W_EditionColler(WordObject &POBJ);                                                     // 25
    bool W_EditionCopier(WordObject &POBJ);                                                     // 26
    bool W_EditionCouper(WordObject &POBJ);                                                     // 27
    bool W_AffichageEntete(WordObject &POBJ, const QVariant &POPT = {});                        // 28
    bool W_FichierFermer(WordObject &POBJ, const QVariant &POPT);                               // 29
    bool W_AffichageEntetePiedPgPrec(WordObject &POBJ);                                         // 30
    QVariant W_AffichagePage(WordObject &POBJ);                                                 // 31
    bool W_AffichageRegle(WordObject &POBJ, const QVariant &PVAL = {});                         // 32
    bool W_ChDir(WordObject &POBJ, const QString &PDIR);                                        // 33
    bool W_AffichageEntetePiedPgSuiv(WordObject &POBJ);                                         // 34
    bool W_DebutDocument(WordObject &POBJ);                                                     // 35
    bool W_AffichagePiedPage(WordObject &POBJ);                                                 // 36
    bool W_AtteindreNoteBasPgSuiv(WordObject &POBJ);                                            // 37
    bool W_DebutLigne(WordObject &POBJ);                                                        // 38
    bool W_EditionAtteindre(WordObject &POBJ, const QString &Pnom);                             // 39
    bool W_EstDocModifie(WordObject &POBJ);                                                     // 40
    bool W_Existe_Tableau(WordObject &POBJ);                                                    // 41
    bool W_PhraseDroite(WordObject &POBJ, const QVariant &PN, const QVariant &PSEL = {});       // 42
    QVariant W_Quit(WordObject &POBJ);                                                          // 43
    bool W_TableauInsererLigne(WordObject &POBJ, const QVariant &PNTAB = {});                   // 44
    bool W_CellulePrec(WordObject &POBJ);                                                       // 45
    bool W_FenAppDimension(WordObject &POBJ, const QString &PFEN, const QVariant &PLARG,
                           const QVariant &PHAUT);                       // 46
    bool W_CelluleSuiv(WordObject &POBJ);                                // 47
    qint32 W_TABLEAU_NBCOL(WordObject &POBJ, const QVariant &PNUMTAB);   // 48
    bool W_TABLEAU_ADDLIGNE(WordObject &POBJ, const QVariant &PNUMTAB);  // 49
    bool W_Signet_TrierPar_Pos(WordObject &POBJ);                        // 50
    bool W_Signet_TrierPar_Nom(WordObject &POBJ);                        // 51
    bool W_Signet_SUPPRIME(WordObject &POBJ, const QString &Pnom);       // 52
    bool W_DebutColonneTableau(WordObject &POBJ);                        // 53
    bool W_DebutLigneTableau(WordObject &POBJ);                          // 54
    bool W_EditionAtteindreTableau(WordObject &POBJ);                    // 55
    bool W_EditionSignet(WordObject &POBJ, const QString &Pnom);         // 56
    bool W_FenDocAgrandissement(WordObject &POBJ, const QVariant &POPT); // 57
    bool W_TableauSupprimerCellules(WordObject &POBJ);                   // 58
    bool W_TableauSelectionnerLigne(WordObject &POBJ);                   // 59
    bool W_TableauLargeurColonne(WordObject &POBJ);                      // 60
    // Step 1 of the bookmark-filling protocol: records the name, and when the document has the
    // bookmark selects it and answers True.
    bool W_Existe_Signet(WordObject &POBJ, const QString &PSIGNET); // 61
    // Word's Selection.Information. The page answers (1, 3, 4) come from LibreOffice's layout
    // of the document as it stands (Word repaginates for them too); without LibreOffice, or
    // with the setting Word/MiseEnPage off, from the document's own page breaks.
    QVariant W_SelInfo(WordObject &POBJ, const QVariant &PNum);            // 62
    bool W_FichierNouveau(WordObject &POBJ, const QVariant &PNOMFIC = {}); // 63
    bool W_SignetExistant(WordObject &POBJ, const QString &PSIGNET);       // 64
    // The size, underline, font name and bold of the selection, each only when given; the
    // thirteen unused arguments and the italic flag of the original have no effect and are left
    // out.
    bool W_FormatCaracteres(WordObject &POBJ, const QVariant &Ptaille = {}, const QVariant &Psoulig = {},
                            const QVariant &Pfont = {}, const QVariant &Pgras = {},
                            const QVariant &Pital = {});                                  // 65
    bool W_ParaVersBas(WordObject &POBJ, const QVariant &PNB, const QVariant &PSEL = {}); // 66
    bool W_TableauSelectionnerTableau(WordObject &POBJ);                                  // 67

    // The four steps of the bookmark-filling protocol in one call: when the document has the
    // bookmark, types the text over it and marks the bookmark again on exactly that text.
    // Returns whether the bookmark was there.
    bool Remplir_Signet(WordObject &POBJ, const QString &nom, const QString &texte);

    // The form whose name the catalogue records; the active window of the program unless a
    // composing routine names its form (FormeActive below). Empty: nothing is recorded.
    QString nomFormeActive() const;

    // Names the form on whose behalf the documents are filled while it lives (a composition run
    // without its window shown: batch printing, tests).
    class FormeActive
    {
    public:
        FormeActive(GWORD &gword, const QString &form);
        ~FormeActive();
        FormeActive(const FormeActive &) = delete;
        FormeActive &operator=(const FormeActive &) = delete;

    private:
        GWORD &m_gword;
        QString m_previous;
    };

private:
    QString m_titreErreur; // the title of W_AffichageEntete's message
    QString m_formeActive;
    // The bookmark catalogue, opened by the first Enreg_Signet that finds the file.
    std::unique_ptr<db::Database> V_DBSIGNETS;
    QString m_cheminSignets;
};

// The one instance of the run, created at start-up by core::services().creerWord (see
// installWordServices); when the run has none yet it is created here, once.
GWORD &Obj_Word();

// "Erreur Word (<operation>)" messages: the text under that title, OK button only.
void messageWord(const QString &titre, const QString &texte);

// A field's value as documents print it: Null gives the empty text; dates and decimal numbers
// follow the workstation's regional settings (a date at midnight prints without its time).
QString texteChamp(const QVariant &value);

// The characters a text puts in a document when typed: "\r\n" is one paragraph mark.
int caracteresTapes(const QString &text);

// Number and description of the exception being handled, the layer's own numbers included
// (call inside a catch block).
core::ErrInfo erreurCourante();

} // namespace office
