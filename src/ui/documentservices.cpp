#include "ui/documentservices.h"

#include "core/services.h"
#include "ui/documents.h"
#include "ui/f_evolution.h"

#include <QApplication>

namespace ui {

void installDocumentServices()
{
    core::Services &s = core::services();
    s.Init_Repert_Doc = [](const QString &folder, const QString &module) { Init_Repert_Doc(folder, module); };
    s.Init_Repert_Doc_Devis = [](const QString &folder, const QString &module) {
        Init_Repert_Doc_Devis(folder, module);
    };
    // Modal over the whole program, without a nested event loop.
    s.menuActions.insert(QStringLiteral("M_INFOS"), [] {
        auto *window = new F_EVOLUTION(QApplication::activeWindow());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    });
}

} // namespace ui
