#include "office/macros.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "office/fmacro.h"
#include "office/fselmacro.h"
#include "office/rpt_rapport.h"
#include "ui/windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>

namespace office {

namespace {

// How long the replay waits for the window it types into to become active again.
constexpr int attenteFenetreMs = 3000;

} // namespace

BaseMacro baseMacro()
{
    core::Context &c = core::ctx();
    qint16 code = c.Code_Appli;
    if (code == 9)
        code = c.Tab_Modules.value(0, 0);
    const auto of = [](const std::unique_ptr<db::Database> &base, const QString &rep, const QString &nom) {
        return BaseMacro{base && base->isOpen() ? base.get() : nullptr, rep + nom};
    };
    switch (code) {
    case 1:
        return of(c.Db_Stock, c.Rep_Stock, c.Nom_Stock);
    case 2:
        return of(c.Db_Appli, c.Rep_Appli, c.Nom_Appli);
    case 3:
    case 6:
        return of(c.Db_Planning, c.Rep_Planning, c.Nom_Planning);
    case 4:
        return of(c.Db_Devis, c.Rep_Devis, c.Nom_Devis);
    case 5:
        return of(c.Db_Achats, c.Rep_Achats, c.Nom_Achats);
    case 7:
        return of(c.Db_Encaissement, c.Rep_Encaissement, c.Nom_Encaissement);
    default:
        return {};
    }
}

QStringList blocsImpEcran(const QString &touches)
{
    return touches.split(jetonImpEcran(), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

void imprimerFenetreActive()
{
    QWidget *fenetre = QApplication::activeWindow();
    if (!fenetre)
        return;
    const QPixmap image = fenetre->grab();
    std::unique_ptr<QPrinter> printer = nouvelleImprimante();
    const QPageLayout::Orientation avant = printer->pageLayout().orientation();
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        printer->setPageOrientation(avant);
        throw core::AppError(482, core::TRAD(QStringLiteral("Erreur d'imprimante")));
    }
    // The window at its size on the screen, made smaller when the page cannot hold it.
    const QRect page = painter.viewport();
    const double echelle = double(printer->resolution()) / qMax(1, fenetre->logicalDpiX());
    QSizeF taille = image.deviceIndependentSize() * echelle;
    if (taille.width() > page.width() || taille.height() > page.height())
        taille.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(QPointF(0, 0), taille), image, QRectF(image.rect()));
    painter.end();
    printer->setPageOrientation(avant);
}

bool ImpEcran(const QString &touches)
{
    const QStringList blocs = blocsImpEcran(touches);
    qint64 lues = 0; // the cap holds for the whole macro
    for (const QString &bloc : blocs)
        lues = ui::verifierTouches(bloc, lues);
    for (qsizetype i = 0; i < blocs.size(); ++i) {
        if (!ui::Envoi_Touches(blocs.at(i), true))
            return false;
        if (i + 1 == blocs.size())
            break;
        if (!QApplication::activeWindow())
            return false;
        imprimerFenetreActive();
    }
    return true;
}

bool activerFenetreMacro()
{
    QWidget *fenetre = core::ctx().Fenetre_Macro;
    if (!fenetre || !fenetre->isVisible())
        return false;
    if (QApplication::activeWindow() != fenetre) {
        fenetre->raise();
        fenetre->activateWindow();
    }
    const QDeadlineTimer limite(attenteFenetreMs);
    while (QApplication::activeWindow() != fenetre && !limite.hasExpired()) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
        if (!core::ctx().Fenetre_Macro)
            return false;
    }
    return QApplication::activeWindow() == fenetre;
}

void Lancer_Macro()
{
    try {
        core::Context &c = core::ctx();
        // Nothing before a work window was active, nor once it is closed: the keys are written
        // for that window.
        if (c.Requete_Macro.isEmpty() || !c.Fenetre_Macro || !c.Fenetre_Macro->isVisible())
            return;
        const BaseMacro base = baseMacro();
        if (!base.base)
            return;
        QString touches;
        int lignes = 0;
        {
            std::unique_ptr<db::Recordset> rs =
                base.base->openRecordset(c.Requete_Macro, {}, db::OpenMode::ReadOnly);
            c.Base_Macro = base.base->folder() + base.base->fileName();
            lignes = rs->recordCount();
            if (lignes == 1)
                touches = rs->text(QStringLiteral("TMACRO_Detail"));
        }
        if (lignes == 0)
            return;
        if (lignes == 1) {
            if (activerFenetreMacro())
                ImpEcran(touches);
            return;
        }
        QString choisies;
        {
            FSELMACRO choix(c.Fenetre_Macro ? c.Fenetre_Macro.data() : QApplication::activeWindow());
            choix.Form_Load();
            if (choix.exec() == QDialog::Accepted)
                choisies = choix.Touches_Choisies;
        }
        if (!choisies.isEmpty() && activerFenetreMacro())
            ImpEcran(choisies);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Procédure APPLI/Lancer_Macro"), core::currentErrorInfo()));
    }
}

forms::PictureBox *creerBoiteMacro(QWidget *fenetre)
{
    auto *boite = new forms::PictureBox(fenetre);
    boite->setObjectName(QStringLiteral("PIC_BOUTONS_MACRO"));
    auto *layout = new QHBoxLayout(boite);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bouton = new QToolButton(boite);
    bouton->setObjectName(QStringLiteral("TLB_MACRO"));
    bouton->setText(QStringLiteral("M"));
    bouton->setToolTip(QStringLiteral("Macro"));
    bouton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(bouton);
    QObject::connect(bouton, &QToolButton::clicked, boite, [] { Lancer_Macro(); });
    return boite;
}

void installMacroServices()
{
    core::services().menuActions.insert(QStringLiteral("TLB_MACRO"), [] { Lancer_Macro(); });
    core::services().menuActions.insert(QStringLiteral("M_MACROS"), [] {
        FMACRO window(QApplication::activeWindow());
        window.Form_Load();
        window.exec();
    });
}

} // namespace office
