#include "office/gword.h"

#include "core/errors.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "forms/values.h"
#include "word/libreoffice.h"
#include "word/worderror.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace office {

using word::Movement;
using word::SeekView;
using word::Unit;

word::Settings wordSettings()
{
    word::Settings s;
    s.wordProcessor = core::reglage(QString::fromLatin1(cleTraitementTexte), s.wordProcessor).toString();
    s.soffice = core::reglage(QString::fromLatin1(cleLibreOffice), s.soffice).toString();
    return s;
}

void messageWord(const QString &titre, const QString &texte)
{
    desktop::msgBox(texte, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::NoButton, titre);
}

QString texteChamp(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // In the program's locale, whatever the workstation's.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return forms::dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return forms::dateText(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float:
        return forms::numberText(value.toDouble());
    default:
        return value.toString();
    }
}

int caracteresTapes(const QString &text)
{
    return int(text.size() - text.count(QLatin1String("\r\n")));
}

core::ErrInfo erreurCourante()
{
    try {
        throw;
    } catch (const word::WordError &e) {
        return {e.number(), e.description()};
    } catch (...) {
        return core::currentErrorInfo();
    }
}

// ---------------------------------------------------------------------------------------------
// WordApplication

WordApplication::WordApplication(word::Settings settings)
    : word::Application(std::move(settings))
{
}

void WordApplication::end()
{
    quit();
    m_ended = true;
    m_pendingShow = nullptr;
}

bool WordApplication::activateWord(QString *error)
{
    if (m_ended || !hasActiveDocument())
        return true;
    m_pendingShow = activeDocument();
    return showPending(error);
}

bool WordApplication::showPending(QString *error)
{
    if (!m_pendingShow || !documents().contains(m_pendingShow))
        return true;
    word::Document *doc = m_pendingShow;
    if (doc->fullName().isEmpty() || !doc->isSaved())
        return true; // shown when it is saved
    const QFileInfo file(doc->fullName());
    const QString stamp =
        file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch());
    if (stamp == m_lastShownStamp)
        return true;
    if (settings().wordProcessor.trimmed().isEmpty())
        return true; // the installation shows no document
    if (!showDocument(file.absoluteFilePath(), error))
        return false;
    m_lastShown = file.absoluteFilePath();
    m_lastShownStamp = stamp;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Helpers of the operations

namespace {

WordApplication &app(WordObject &o)
{
    if (!o)
        throw core::AppError(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
    if (o->ended())
        throw core::AppError(462, QStringLiteral("Le serveur distant n'existe pas ou n'est pas disponible"));
    ++o->m_calls;
    return *o;
}

word::Document &doc(WordApplication &a)
{
    return *a.activeDocument();
}

word::Selection &sel(WordApplication &a)
{
    return a.activeDocument()->selection();
}

QString description()
{
    try {
        throw;
    } catch (const word::WordError &e) {
        return e.description();
    } catch (const core::AppError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

// Runs `f`; on a failure shows Word's description under "Erreur Word (<op>)" and answers false.
template <class F> bool avecMessage(const char *op, F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        messageWord(QStringLiteral("Erreur Word (%1)").arg(QLatin1String(op)), description());
        return false;
    }
}

// Runs `f`; a failure is not shown, only logged, and answers false.
template <class F> bool silencieux(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        core::logTrap(erreurCourante());
        return false;
    }
}

Movement extension(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toInt() != 0 ? Movement::Extend : Movement::Move;
}

bool drapeau(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return v.toBool();
}

// Shows the saved document when Word was activated on it; the save itself has succeeded.
void montrer(WordApplication &a)
{
    QString error;
    if (!a.showPending(&error))
        messageWord(QStringLiteral("Erreur Word (Activate)"), error);
}

bool avecLaMiseEnPage(const WordApplication &a)
{
    return core::reglage(QString::fromLatin1(cleMiseEnPage), true).toBool() &&
           word::LibreOffice(a.settings()).isAvailable();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GWORD

GWORD::GWORD()
    : m_titreErreur(QStringLiteral("Erreur Word (W_AffichageEntete)"))
{
}

GWORD::~GWORD() = default;

QString GWORD::nomFormeActive() const
{
    if (!m_formeActive.isEmpty())
        return m_formeActive;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        if (QWidget *w = QApplication::activeWindow())
            return w->objectName();
    return {};
}

GWORD::FormeActive::FormeActive(GWORD &gword, const QString &form)
    : m_gword(gword)
    , m_previous(gword.m_formeActive)
{
    gword.m_formeActive = form;
}

GWORD::FormeActive::~FormeActive()
{
    m_gword.m_formeActive = m_previous;
}

void GWORD::Enreg_Signet(const QString &PSIGNET)
{
    try {
        QString work = core::ctx().Rep_Courant;
        if (work.size() > 1 && work.endsWith(QLatin1Char('/')))
            work.chop(1);
        QString family = core::Repert_Pere(work);
        if (!family.isEmpty() && !family.endsWith(QLatin1Char('/')))
            family += QLatin1Char('/');
        const QString path = family + QStringLiteral("SIGNETS.db");
        if (family.isEmpty() || !QFileInfo::exists(path))
            return;
        const QString form = nomFormeActive();
        if (form.isEmpty())
            return;
        if (!V_DBSIGNETS || m_cheminSignets != path || !V_DBSIGNETS->isOpen()) {
            V_DBSIGNETS.reset();
            V_DBSIGNETS = db::Database::open(family, QStringLiteral("SIGNETS.db"));
            m_cheminSignets = path;
        }
        auto rs = V_DBSIGNETS->openTable(QStringLiteral("TSIGNETS"));
        rs->setIndex(QStringLiteral("PrimaryKey"));
        const QVariantList key{int(core::ctx().Code_Appli), form, PSIGNET};
        if (rs->seek(QStringLiteral("="), key))
            return;
        rs->addNew();
        rs->setValue(QStringLiteral("SIGNETS_Appli"), key.at(0));
        rs->setValue(QStringLiteral("SIGNETS_nomdot"), form);
        rs->setValue(QStringLiteral("SIGNETS_nomsignet"), PSIGNET);
        rs->update();
    } catch (...) {
        // The catalogue is never reported to the user: the filling goes on.
        core::logTrap(erreurCourante());
    }
}

bool GWORD::W_CreationObjet(WordObject &POBJ)
{
    return avecMessage("Creation_Objet", [&] { POBJ = std::make_unique<WordApplication>(wordSettings()); });
}

bool GWORD::W_FenAppAfficher(WordObject &POBJ)
{
    silencieux([&] { app(POBJ).visible = true; });
    return true;
}

bool GWORD::W_FenAppRestauration(WordObject &POBJ)
{
    silencieux([&] { app(POBJ).windowState = 0; });
    return false;
}

bool GWORD::W_Fermer(WordObject &POBJ)
{
    silencieux([&] { app(POBJ).end(); });
    return false;
}

bool GWORD::W_FichierEnregistrerSous(WordObject &POBJ, const QString &PNOMFIC)
{
    return avecMessage("FichierEnregistrerSous", [&] {
        WordApplication &a = app(POBJ);
        QString error;
        if (!doc(a).saveAs(PNOMFIC, &error))
            throw word::WordError(word::ErrSaveFailed, error);
        montrer(a);
    });
}

bool GWORD::W_AffichageNotesBasPg(WordObject &POBJ)
{
    silencieux([&] {
        word::Document &d = doc(app(POBJ));
        const int view = d.window().viewType;
        if (view == 3 || view == 6 || view == 4)
            d.setSeekView(SeekView::Footnotes);
        else
            d.window().splitSpecial = 7;
    });
    return false;
}

bool GWORD::W_FichierEnregistrer(WordObject &POBJ, const QString &)
{
    return avecMessage("FichierEnregistrer", [&] {
        WordApplication &a = app(POBJ);
        QString error;
        if (!doc(a).save(&error))
            throw word::WordError(word::ErrSaveFailed, error);
        montrer(a);
    });
}

bool GWORD::W_CarDroite(WordObject &POBJ, const QVariant &PNBR, const QVariant &PSEL)
{
    avecMessage("CarDroite",
                [&] { sel(app(POBJ)).moveRight(Unit::Character, PNBR.toInt(), extension(PSEL)); });
    return true;
}

bool GWORD::W_CarGauche(WordObject &POBJ, const QVariant &PNBR, const QVariant &PSEL)
{
    avecMessage("CarGauche", [&] {
        WordApplication &a = app(POBJ);
        word::Selection &s = sel(a);
        int count = PNBR.toInt();
        // Right after W_Insertion, the typed text's length stands for what it put in the
        // document: a "\r\n" in it is one paragraph mark.
        const auto &li = a.m_lastInsertion;
        if (li.inserted != li.textLength && li.call + 1 == a.m_calls && li.doc == &doc(a) &&
            s.isCollapsed() && count == li.textLength)
            count = li.inserted;
        s.moveLeft(Unit::Character, count, extension(PSEL));
    });
    return true;
}

bool GWORD::W_FichierOuvrir(WordObject &POBJ, const QString &PNOMFIC)
{
    avecMessage("FichierOuvrir", [&] { app(POBJ).open(PNOMFIC, false); });
    return false;
}

bool GWORD::W_FichierOuvrirRO(WordObject &POBJ, const QString &PNOMFIC)
{
    avecMessage("FichierOuvrir", [&] { app(POBJ).open(PNOMFIC, true); });
    return false;
}

bool GWORD::W_FinDocument(WordObject &POBJ, const QVariant &POPT)
{
    avecMessage("FinDocument", [&] { sel(app(POBJ)).endKey(Unit::Story, extension(POPT)); });
    return false;
}

bool GWORD::W_FinLigneTableau(WordObject &POBJ)
{
    silencieux([&] {
        if (W_Existe_Tableau(POBJ))
            sel(app(POBJ)).endKey(Unit::Row, Movement::Move);
    });
    return false;
}

bool GWORD::W_FinColonneTableau(WordObject &POBJ)
{
    return silencieux([&] {
        if (W_Existe_Tableau(POBJ))
            sel(app(POBJ)).endKey(Unit::Column, Movement::Move);
    });
}

bool GWORD::W_Insertion(WordObject &POBJ, const QVariant &PTXT)
{
    avecMessage("Insertion", [&] {
        WordApplication &a = app(POBJ);
        word::Selection &s = sel(a);
        const QString text = PTXT.toString();
        s.typeText(text);
        a.m_lastInsertion = {&doc(a), int(text.size()), caracteresTapes(text), a.m_calls};
    });
    return true;
}

bool GWORD::W_FenAppDeplacement(WordObject &POBJ, const QString &, const QVariant &, const QVariant &)
{
    // The word processor has no window of the program's own to move.
    silencieux([&] { app(POBJ); });
    return false;
}

bool GWORD::W_LigneVersBas(WordObject &POBJ)
{
    avecMessage("LigneVersBas", [&] { sel(app(POBJ)).moveDown(Unit::Line, 1, Movement::Move); });
    return false;
}

QVariant GWORD::W_LitPosDebSel(WordObject &POBJ)
{
    QVariant v;
    avecMessage("LitPosDebSel", [&] { v = sel(app(POBJ)).start(); });
    return v;
}

QVariant GWORD::W_LitPosFinSel(WordObject &POBJ)
{
    QVariant v;
    avecMessage("LitPosFinSel", [&] { v = sel(app(POBJ)).end(); });
    return v;
}

QString GWORD::W_LitTexte(WordObject &POBJ, const QVariant &, const QVariant &)
{
    QString t;
    avecMessage("LitTexte", [&] { t = sel(app(POBJ)).text(); });
    return t;
}

QString GWORD::W_LitTexte_OLD(WordObject &POBJ, const QVariant &PDEB, const QVariant &PFIN)
{
    QString t;
    avecMessage("LitTexte", [&] { t = doc(app(POBJ)).range(PDEB.toInt(), PFIN.toInt()).text(); });
    return t;
}

bool GWORD::W_Masque(WordObject &POBJ, const QVariant &POPT)
{
    bool result = false;
    avecMessage("Masque", [&] {
        word::Selection &s = sel(app(POBJ));
        if (!POPT.isValid()) {
            result = s.font().hidden.value_or(false);
            return;
        }
        word::Font f;
        f.hidden = drapeau(POPT);
        s.setFont(f);
        result = true;
    });
    return result;
}

bool GWORD::W_MotDroite(WordObject &POBJ, const QVariant &PSEL)
{
    // Any value given, False included, extends.
    silencieux(
        [&] { sel(app(POBJ)).moveRight(Unit::Word, 1, PSEL.isValid() ? Movement::Extend : Movement::Move); });
    return false;
}

bool GWORD::W_EditionColler(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).range().paste(); });
    return true;
}

bool GWORD::W_EditionCopier(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).range().copy(); });
    return true;
}

bool GWORD::W_EditionCouper(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).range().cut(); });
    return true;
}

bool GWORD::W_AffichageEntete(WordObject &POBJ, const QVariant &POPT)
{
    W_AffichagePage(POBJ);
    bool answer = false;
    try {
        word::Document &d = doc(app(POBJ));
        if (!POPT.isValid()) {
            const SeekView v = d.seekView();
            answer = v == SeekView::PrimaryHeader || v == SeekView::FirstPageHeader;
        } else if (drapeau(POPT)) {
            if (d.seekView() != SeekView::CurrentPageHeader)
                d.setSeekView(SeekView::CurrentPageHeader);
        } else if (d.seekView() != SeekView::MainDocument) {
            d.setSeekView(SeekView::MainDocument);
        }
    } catch (...) {
        messageWord(m_titreErreur, description());
    }
    return answer;
}

bool GWORD::W_FichierFermer(WordObject &POBJ, const QVariant &POPT)
{
    try {
        WordApplication &a = app(POBJ);
        if (POPT.toInt() != 2)
            throw word::WordError(word::ErrNoSuchMember, QStringLiteral("Close"));
        a.close(a.activeDocument());
    } catch (...) {
        desktop::msgBox(QStringLiteral("Evitez de fermer Word vous même avant de quitter"));
    }
    return false;
}

bool GWORD::W_AffichageEntetePiedPgPrec(WordObject &POBJ)
{
    silencieux([&] { doc(app(POBJ)).previousHeaderFooter(); });
    return false;
}

QVariant GWORD::W_AffichagePage(WordObject &POBJ)
{
    avecMessage("AffichagePage", [&] {
        word::Document &d = doc(app(POBJ));
        // Print layout, on the active pane or, with a split pane, on the window: one view here.
        d.window().viewType = 3;
    });
    return {};
}

bool GWORD::W_AffichageRegle(WordObject &POBJ, const QVariant &PVAL)
{
    bool result = false;
    avecMessage("AffichageRegle", [&] {
        word::Document &d = doc(app(POBJ));
        if (!PVAL.isValid()) {
            result = d.window().displayRulers;
            return;
        }
        d.window().displayRulers = drapeau(PVAL);
        result = true;
    });
    return result;
}

bool GWORD::W_ChDir(WordObject &, const QString &PDIR)
{
    if (!QDir::setCurrent(PDIR))
        throw core::AppError(core::ErrPathNotFound, QStringLiteral("Chemin d'accès introuvable"));
    return false;
}

bool GWORD::W_AffichageEntetePiedPgSuiv(WordObject &POBJ)
{
    silencieux([&] { doc(app(POBJ)).nextHeaderFooter(); });
    return false;
}

bool GWORD::W_DebutDocument(WordObject &POBJ)
{
    avecMessage("DebutDocument", [&] { sel(app(POBJ)).homeKey(Unit::Story, Movement::Move); });
    return false;
}

bool GWORD::W_AffichagePiedPage(WordObject &POBJ)
{
    word::Document &d = doc(app(POBJ));
    d.window().viewType = 3;
    const SeekView v = d.seekView();
    if (v == SeekView::CurrentPageFooter || v == SeekView::FirstPageFooter || v == SeekView::PrimaryFooter)
        d.setSeekView(SeekView::MainDocument);
    else
        d.setSeekView(SeekView::CurrentPageFooter);
    return false;
}

bool GWORD::W_AtteindreNoteBasPgSuiv(WordObject &POBJ)
{
    sel(app(POBJ)).goToNext(word::GoToItem::Footnote);
    return false;
}

bool GWORD::W_DebutLigne(WordObject &POBJ)
{
    sel(app(POBJ)).homeKey(Unit::Line, Movement::Move);
    return false;
}

bool GWORD::W_EditionAtteindre(WordObject &POBJ, const QString &Pnom)
{
    const bool ok = silencieux([&] { doc(app(POBJ)).bookmarks().select(Pnom); });
    if (ok)
        W_AffichagePage(POBJ);
    return ok;
}

bool GWORD::W_EstDocModifie(WordObject &POBJ)
{
    bool modified = false;
    silencieux([&] { modified = !doc(app(POBJ)).isSaved(); });
    return modified;
}

bool GWORD::W_Existe_Tableau(WordObject &POBJ)
{
    return doc(app(POBJ)).tableCount() != 0;
}

bool GWORD::W_PhraseDroite(WordObject &, const QVariant &, const QVariant &)
{
    return false;
}

QVariant GWORD::W_Quit(WordObject &POBJ)
{
    return silencieux([&] { app(POBJ).end(); });
}

bool GWORD::W_TableauInsererLigne(WordObject &POBJ, const QVariant &)
{
    return silencieux([&] { sel(app(POBJ)).insertRowsAbove(1); });
}

bool GWORD::W_CellulePrec(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).moveLeft(Unit::Cell, 1, Movement::Move); });
    return true;
}

bool GWORD::W_FenAppDimension(WordObject &POBJ, const QString &, const QVariant &, const QVariant &)
{
    silencieux([&] { app(POBJ); });
    return false;
}

bool GWORD::W_CelluleSuiv(WordObject &POBJ)
{
    // From the last cell of the table the layer adds a row, as Word does.
    silencieux([&] { sel(app(POBJ)).moveRight(Unit::Cell, 1, Movement::Move); });
    return true;
}

qint32 GWORD::W_TABLEAU_NBCOL(WordObject &, const QVariant &)
{
    return 0;
}

bool GWORD::W_TABLEAU_ADDLIGNE(WordObject &, const QVariant &)
{
    return false;
}

bool GWORD::W_Signet_TrierPar_Pos(WordObject &)
{
    return false;
}

bool GWORD::W_Signet_TrierPar_Nom(WordObject &)
{
    return false;
}

bool GWORD::W_Signet_SUPPRIME(WordObject &, const QString &)
{
    return false;
}

bool GWORD::W_DebutColonneTableau(WordObject &POBJ)
{
    avecMessage("W_DebutColonneTableau", [&] {
        if (W_Existe_Tableau(POBJ))
            sel(app(POBJ)).startOf(Unit::Column, Movement::Move);
    });
    return false;
}

bool GWORD::W_DebutLigneTableau(WordObject &POBJ)
{
    avecMessage("W_DebutLigneTableau", [&] { sel(app(POBJ)).startOf(Unit::Row, Movement::Move); });
    return false;
}

bool GWORD::W_EditionAtteindreTableau(WordObject &POBJ)
{
    avecMessage("EditionAtteindreTableau", [&] {
        if (W_Existe_Tableau(POBJ))
            sel(app(POBJ)).goTo(word::GoToItem::Table, word::GoToDirection::Next, 1, QString());
    });
    return false;
}

bool GWORD::W_EditionSignet(WordObject &POBJ, const QString &Pnom)
{
    word::Document &d = doc(app(POBJ));
    d.bookmarks().add(Pnom, d.selection().range());
    return true;
}

bool GWORD::W_FenDocAgrandissement(WordObject &POBJ, const QVariant &POPT)
{
    silencieux([&] {
        WordApplication &a = app(POBJ);
        a.windowState = POPT.toInt();
        if (a.hasActiveDocument())
            doc(a).window().windowState = POPT.toInt();
    });
    return true;
}

bool GWORD::W_TableauSupprimerCellules(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).deleteCells(); });
    return false;
}

bool GWORD::W_TableauSelectionnerLigne(WordObject &POBJ)
{
    silencieux([&] { sel(app(POBJ)).selectRow(); });
    return false;
}

bool GWORD::W_TableauLargeurColonne(WordObject &POBJ)
{
    silencieux([&] {
        word::Selection &s = sel(app(POBJ));
        s.setRowHeightAuto();
        s.autoFit();
    });
    return false;
}

bool GWORD::W_Existe_Signet(WordObject &POBJ, const QString &PSIGNET)
{
    Enreg_Signet(PSIGNET);
    if (!W_SignetExistant(POBJ, PSIGNET))
        return false;
    W_EditionAtteindre(POBJ, PSIGNET);
    return true;
}

QVariant GWORD::W_SelInfo(WordObject &POBJ, const QVariant &PNum)
{
    WordApplication &a = app(POBJ);
    word::Document &d = doc(a);
    const int what = PNum.toInt();
    if ((what == 1 || what == 3 || what == 4) && avecLaMiseEnPage(a)) {
        // Laid out as the document stands now; when LibreOffice fails the breaks answer.
        QString error;
        if (d.layoutPageCount(&error) < 0)
            desktop::RunLog::append(QStringLiteral("[error] ") + error);
    }
    return d.selection().information(word::Information(what));
}

bool GWORD::W_FichierNouveau(WordObject &POBJ, const QVariant &PNOMFIC)
{
    bool result = true;
    if (!avecMessage("FichierNouveau", [&] {
            WordApplication &a = app(POBJ);
            if (!PNOMFIC.isValid() || PNOMFIC.isNull()) {
                a.add();
            } else {
                const QString base = PNOMFIC.toString();
                QString found;
                for (const char *ext : {".dot", ".dotm", ".dotx"})
                    if (QFileInfo(base + QLatin1String(ext)).isFile()) {
                        found = base + QLatin1String(ext);
                        break;
                    }
                if (found.isEmpty())
                    result = false;
                else
                    a.add(found);
            }
            word::Document &d = doc(a);
            if (d.window().showAll)
                d.window().showAll = false;
        }))
        result = false;
    return result;
}

bool GWORD::W_SignetExistant(WordObject &POBJ, const QString &PSIGNET)
{
    Enreg_Signet(PSIGNET);
    bool exists = false;
    avecMessage("SignetExistant", [&] { exists = doc(app(POBJ)).bookmarks().exists(PSIGNET); });
    return exists;
}

bool GWORD::W_FormatCaracteres(WordObject &POBJ, const QVariant &Ptaille, const QVariant &Psoulig,
                               const QVariant &Pfont, const QVariant &Pgras, const QVariant &)
{
    avecMessage("FormatCaracteres", [&] {
        word::Selection &s = sel(app(POBJ));
        word::Font f;
        if (Ptaille.isValid())
            f.size = Ptaille.toDouble();
        if (Psoulig.isValid())
            f.underline = Psoulig.toInt() == 1;
        if (Pgras.isValid())
            f.bold = Pgras.toInt() == 1;
        if (Pfont.isValid())
            f.name = Pfont.toString();
        s.setFont(f);
    });
    return false;
}

bool GWORD::W_ParaVersBas(WordObject &POBJ, const QVariant &PNB, const QVariant &PSEL)
{
    avecMessage("ParaVersBas",
                [&] { sel(app(POBJ)).moveDown(Unit::Paragraph, PNB.toInt(), extension(PSEL)); });
    return false;
}

bool GWORD::W_TableauSelectionnerTableau(WordObject &POBJ)
{
    bool selected = false;
    silencieux([&] {
        if (W_Existe_Tableau(POBJ)) {
            sel(app(POBJ)).selectTable();
            selected = true;
        }
    });
    return selected;
}

bool GWORD::Remplir_Signet(WordObject &POBJ, const QString &nom, const QString &texte)
{
    if (!W_Existe_Signet(POBJ, nom))
        return false;
    W_Insertion(POBJ, texte);
    W_CarGauche(POBJ, int(texte.size()), 1);
    W_EditionSignet(POBJ, nom);
    return true;
}

GWORD &Obj_Word()
{
    std::unique_ptr<core::Service> &slot = core::ctx().Obj_Word;
    if (auto *g = dynamic_cast<GWORD *>(slot.get()))
        return *g;
    slot = std::make_unique<GWORD>();
    return static_cast<GWORD &>(*slot);
}

} // namespace office
