#pragma once

#include "core/context.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace core {

// Services of the later layers that the start-up and the menu band call. The layers register
// them in the run's context when the program is wired (apps/volskar); a service left empty does
// nothing, and a menu item with no registered window is disabled.
struct Services {
    std::function<void(const QString &programName)> Init_Aide;
    std::function<void()> init_tables;
    std::function<std::unique_ptr<Service>()> creerWord;
    std::function<void(const QString &folder, const QString &module)> Init_Repert_Doc;
    std::function<void(const QString &folder, const QString &module)> Init_Repert_Doc_Devis;

    // The stock check: true when the stock module's database and record sets are open; when
    // false it has told the user why. Unset: the stock module cannot be used.
    std::function<bool()> ouvre_stock;
    // Removes the empty batch rows of an article (TARTIS); the stock engine's batch step calls
    // it at the end of an exit spread over batches, with the list its failure's message goes
    // into (shown once the exit's transaction has ended). Unset: nothing is removed.
    std::function<void(const QString &codart, QStringList *messages)> DELETE_LOT0;

    // Whether a window holds input not yet saved (asked before Quit).
    std::function<bool(QWidget *)> saisieEnCours;

    // Action of a menu item or quick-access button, by item name ("M_SAICLI").
    QHash<QString, std::function<void()>> menuActions;

    // Opens the forecast bill of materials of the job shown in the custom-job window given.
    std::function<void(QWidget *jobWindow)> Ouvrir_FAFFNOM;
    // Opens, modal, the down payments of the job shown in the custom-job window given.
    std::function<void(QWidget *jobWindow)> Ouvrir_FAFFACPT;
    // Opens the labour routing of the job shown in the custom-job window given.
    std::function<void(QWidget *jobWindow)> Ouvrir_FAFFGAM;
    // Shows the custom-job invoice window, which reads the hand-off variables as it activates.
    std::function<void()> Ouvrir_FFACGEN;
    // Composes the preview of the saved pre-invoice shown in the pre-invoice window given, with
    // the invoice's templates and composer, and shows it. Unset: the preview does nothing.
    std::function<void(QWidget *preInvoiceWindow)> Apercu_PreFacture;
    // Opens the expenses of a job (number, units made), modal.
    std::function<void(const QString &numAff, double qteAff)> Ouvrir_FDEPENSE;
    // Opens, modal, the workshop job sheets of one job (its number in the window's Tag).
    std::function<void(const QString &numAff)> Ouvrir_FIMPTRAV;
    // Show, modal over the customer window given, the custom jobs not invoiced and the
    // standard-job lines not fully delivered of the customer in Appel_CodeCli.
    std::function<void(QWidget *customerWindow)> Ouvrir_FCLI_AFF;
    std::function<void(QWidget *customerWindow)> Ouvrir_FCLI_AFS;
    // Shows, modal, the standard-job lines still to deliver that TMP_ENCOURS holds.
    std::function<void()> Ouvrir_FENCOURS;
};

Services &services();

} // namespace core
