#include "reference/referenceservices.h"

#include "core/services.h"
#include "reference/codetables.h"
#include "reference/fprix.h"
#include "reference/fremi.h"
#include "reference/fparvskr.h"
#include "reference/fpersvsk.h"
#include "reference/ftabvskr.h"
#include "reference/lotsvides.h"

#include <QApplication>

namespace reference {

void ouvrirFTABVSKR()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FTABVSKR window(QApplication::activeWindow());
    window.Form_Load();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    window.exec();
}

void ouvrirFPARVSKR()
{
    FPARVSKR window(QApplication::activeWindow());
    window.Form_Load();
    window.exec();
}

void ouvrirFPERSVSK()
{
    FPERSVSK window(QApplication::activeWindow());
    window.Form_Load();
    window.exec();
}

void installReferenceServices()
{
    core::Services &s = core::services();
    s.init_tables = &init_tables;
    s.DELETE_LOT0 = &DELETE_LOT0;
    s.menuActions.insert(QStringLiteral("M_TAB"), &ouvrirFTABVSKR);
    s.menuActions.insert(QStringLiteral("M_PRIX"), &ouvrirFPRIX);
    s.menuActions.insert(QStringLiteral("M_TABREMI"), &ouvrirFREMI);
    s.menuActions.insert(QStringLiteral("M_PARAMG"), &ouvrirFPARVSKR);
    s.menuActions.insert(QStringLiteral("M_PERSO"), &ouvrirFPERSVSK);
}

} // namespace reference
