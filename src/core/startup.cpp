// The start-up sequence, run by the menu band's load.
#include "core/startup.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/login.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/password.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/trad.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "desktop/twips.h"
#include "forms/values.h"

#include <QApplication>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>

#include <optional>

namespace core {

QString titreBandeau(const QString &caption, int major, int minor, int revision, const QString &repDonnees)
{
    const QString rev = QStringLiteral("%1").arg(revision % 100, 2, 10, QLatin1Char('0'));
    return caption + QStringLiteral("   V") + QString::number(major) + QLatin1Char('.') +
           QString::number(minor) + QLatin1Char('.') + rev + QString(26, QLatin1Char(' ')) + repDonnees;
}

bool ouvre_cli()
{
    Context &c = ctx();
    if (c.Rs_TCLI)
        return true;
    try {
        c.Rs_TCLI = c.Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
        if (!c.Rs_TCLI) {
            desktop::msgBox(TRAD(QStringLiteral("Le fichier des clients n'a pu être ouvert")));
            return false;
        }
        c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
        return true;
    } catch (...) {
        c.Rs_TCLI.reset();
        showTrap(trapText(QStringLiteral("Procedure ouvre_cli"), currentErrorInfo()));
        return false;
    }
}

namespace {

// Runs one start-up step under the band's protection: an unexpected error is reported and the
// start-up goes on.
void step(const std::function<void()> &body)
{
    try {
        body();
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        showTrap(trapText(QStringLiteral("Procédure MENUVSKR/form_load"), currentErrorInfo()));
    }
}

// A step whose failure ends the program: an error while deciding counts as the failure.
bool decisive(const std::function<bool()> &body)
{
    try {
        return body();
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        showTrap(trapText(QStringLiteral("Procédure MENUVSKR/form_load"), currentErrorInfo()));
        return false;
    }
}

// A step run ahead of the login verdict: it shows nothing, and its failure is kept to be reported
// in its own place once the login has passed.
std::optional<ErrInfo> enAvance(const std::function<void()> &body)
{
    try {
        body();
        return std::nullopt;
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        return currentErrorInfo();
    }
}

// Reports the failure of a step run ahead, as `step` would have.
void signalerEnAvance(const std::optional<ErrInfo> &echec)
{
    if (echec)
        showTrap(trapText(QStringLiteral("Procédure MENUVSKR/form_load"), *echec));
}

} // namespace

bool MENUVSKR::load()
{
    Context &c = ctx();
    Services &s = services();
    try {
        // What Qt formats by itself (calendars, reports) follows the program's locale, never the
        // workstation's.
        QLocale::setDefault(forms::programLocale());
        // Qt's own buttons and dialogs in French from the first message on.
        installerTraductionsQt();
        // Help file and workstation settings trap their own errors.
        if (s.Init_Aide)
            s.Init_Aide(QStringLiteral("VOLSKAR"));
        Init_Params_Locaux();

        // Geometry, in twips of the screen.
        const QScreen *scr = screen();
        const double screenW = desktop::screenWidthTwips(scr);
        const double screenH = desktop::screenHeightTwips(scr);
        const double bandW = qRound(screenW) == 12000 ? screenW : screenW - 2445;
        resize(desktop::toPixelsX(bandW, scr), height());
        macroBox()->move(width() - macroBox()->width() - desktop::toPixelsX(75, scr), macroBox()->y());
        const double bandH = desktop::toTwipsY(frameGeometry().height(), scr);
        c.Zone_Top = qRound(screenH) == 9000 ? 0 : qRound(bandH + 1);

        // From here on every step is protected.
        step([&] {
            c.Code_Appli = 2;
            c.Tab_Modules = {2, 1, 4, 5, 3, 7, 0};
        });
        // Routing, opening, structure upgrade.
        Init_Path();
        // A headless answer is checked on a worker thread from the moment the program's own
        // database is open, while the other modules open, the local database is made, the
        // structure is checked and the band is translated; the login takes its verdict, nothing
        // is shown before it.
        std::unique_ptr<ControleMdpEnCours> controle;
        if (!decisive(
                [&] { return Ouverture_Bases([&] { controle = Controle_Mdp_Anticipe(c.Db_Appli.get()); }); }))
            throw EndProgram{1};
        // The workstation's language is known now.
        if (c.Trad_Langue != 0)
            step([] { installerTraductionsQt(); });
        if (decisive([] { return Maj_Structure(); }))
            throw EndProgram{1};

        // Translation of the band, its title, its place.
        step([&] { Trad_Form(this); });
        step([&] {
            setWindowTitle(titreBandeau(TRAD(QStringLiteral("VOLSKAR")), VOLSKAR_VERSION_MAJOR,
                                        VOLSKAR_VERSION_MINOR, VOLSKAR_VERSION_REVISION, c.Rep_Donnees));
        });
        step([&] { move(x(), 0); });

        // Ahead of the login verdict, while the password is checked: the global record sets and
        // the home window under the band, made but not shown. Their failures are reported in
        // their own place once the login has passed; a refused login shows none of it.
        std::unique_ptr<db::Recordset> prix, imp, tva;
        const std::optional<ErrInfo> echecPrix = enAvance([&] {
            // An empty price-band table, or one whose rows cannot be counted, leaves no record set.
            auto rs = c.Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
            if (rs->recordCount() > 0) {
                rs->setIndex(QStringLiteral("PrimaryKey"));
                prix = std::move(rs);
            }
        });
        const std::optional<ErrInfo> echecImp = enAvance([&] {
            imp = c.Db_Appli->openTable(QStringLiteral("TIMP"));
            imp->setIndex(QStringLiteral("PrimaryKey"));
        });
        const std::optional<ErrInfo> echecTva = enAvance([&] {
            tva = c.Db_Appli->openTable(QStringLiteral("TTVA"));
            tva->setIndex(QStringLiteral("PrimaryKey"));
        });
        std::unique_ptr<FAcceuil> accueil;
        const std::optional<ErrInfo> echecAccueil = enAvance([&] {
            accueil = std::make_unique<FAcceuil>(this);
            accueil->setAttribute(Qt::WA_DeleteOnClose);
            accueil->load();
            const QScreen *hs = accueil->screen();
            accueil->setGeometry(x(), y() + frameGeometry().height() + 1, width(),
                                 desktop::toPixelsY(screenH, hs) - frameGeometry().height());
            // The check runs for a while yet: its first paint is done meanwhile.
            if (controle)
                accueil->preparerAffichage();
        });

        // Login.
        if (!decisive([&] { return Controle_Mdp(c.Db_Appli.get(), controle.get()); }))
            throw EndProgram{1};

        // Parameters, code lists, customers.
        init_paramg();
        step([&] {
            if (s.init_tables)
                s.init_tables();
        });
        bool customers = false;
        step([&] { customers = ouvre_cli(); });
        if (!customers)
            step([] { desktop::msgBox(TRAD(QStringLiteral("Fichier clients inaccessible"))); });

        // Global record sets, made ahead; this engine keeps no read locks to release.
        c.Rs_TPRIX = std::move(prix);
        signalerEnAvance(echecPrix);
        if (imp)
            c.Rs_TIMP = std::move(imp);
        signalerEnAvance(echecImp);
        if (tva)
            c.Rs_TTVA = std::move(tva);
        signalerEnAvance(echecTva);

        // The word-processor instance.
        step([&] {
            if (s.creerWord)
                c.Obj_Word = s.creerWord();
        });

        // Receipts, when routed.
        step([&] {
            if (c.Rep_Encaissement.isEmpty() || !c.Db_Encaissement)
                return;
            c.Rs_TENC = c.Db_Encaissement->openTable(QStringLiteral("TENC"));
            c.Rs_TENC->setIndex(QStringLiteral("PrimaryKey"));
            c.Rs_TENC_DETAIL = c.Db_Encaissement->openTable(QStringLiteral("TENC_DETAIL"));
            c.Rs_TENC_DETAIL->setIndex(QStringLiteral("PrimaryKey"));
        });

        // The home window under the band, made ahead.
        if (echecAccueil) {
            accueil.reset();
            signalerEnAvance(echecAccueil);
        } else {
            step([&] { accueil.release()->show(); });
        }

        // Hand-off values and the documents folders.
        step([&] {
            c.Verrou_BLI_NumAff = false;
            c.Appel_NumAff.clear();
        });
        step([&] {
            // On a server Rep_Appli is an address: the documents go beside the program's files.
            if (s.Init_Repert_Doc)
                s.Init_Repert_Doc(Rep_Fichiers_Appli(), QStringLiteral("VOLSKAR"));
        });
        step([&] {
            if (s.Init_Repert_Doc_Devis)
                s.Init_Repert_Doc_Devis(c.Rep_Devis, QStringLiteral("TELUMBRA"));
        });
    } catch (const EndProgram &end) {
        m_exitStatus = end.status;
        desktop::RunLog::append(QStringLiteral("[startup] ended with status ") + QString::number(end.status));
        return false;
    }
    refreshActions();
    desktop::RunLog::append(QStringLiteral("[startup] menu band shown"));
    return true;
}

} // namespace core
