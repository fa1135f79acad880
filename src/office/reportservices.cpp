#include "office/reportservices.h"

#include "core/services.h"
#include "office/fcouvdos.h"

#include <QApplication>

namespace office {

void installReportServices()
{
    core::services().menuActions.insert(QStringLiteral("M_COUVDOSS"), [] {
        FCOUVDOS window(QApplication::activeWindow());
        window.exec();
    });
}

} // namespace office
