#include "ui/fselect.h"

#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "ui/listops.h"
#include "ui/valuehelpers.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
bool isNumberType(forms::CellType type)
{
    return type == forms::CellType::Float || type == forms::CellType::Integer ||
           type == forms::CellType::Number;
}

// The date of a filter as SQL text: the full date and time, as the databases store dates.
QString dateSql(const QDateTime &dateTime)
{
    return db::sqlQuote(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool isKey(QEvent *event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    for (int k : keys)
        if (key == k)
            return true;
    return false;
}
} // namespace

TermeSelection Terme_Selection(int position, forms::CellType type, const QString &champ,
                               const QString &valeur, QString *terme)
{
    static const char *const operators[] = {"=", "=", "<>", ">", "<"};
    const QString field = nomChamp(champ);
    const QString op = position >= 0 && position <= 4 ? QString::fromLatin1(operators[position]) : QString();
    const QString blank = QStringLiteral(" ");

    if (type == forms::CellType::Date) {
        if (position == 5)
            return TermeSelection::Impossible;
        const QString word = valeur.trimmed().toUpper();
        if (word == QLatin1String("NULL") || word == QLatin1String("VIDE")) {
            if (position <= 1)
                *terme = blank + field + QStringLiteral(" IS NULL ");
            else if (position == 2)
                *terme = blank + field + QStringLiteral(" IS NOT NULL ");
            else
                *terme = blank + field + op + QStringLiteral(" NULL "); // true for no row
            return TermeSelection::Ajoute;
        }
        const QDateTime date = forms::parseDateTime(valeur.trimmed());
        if (!date.isValid())
            return TermeSelection::DateAttendue;
        *terme = blank + field + op + blank + dateSql(date) + blank;
        return TermeSelection::Ajoute;
    }
    if (type == forms::CellType::CheckBox) {
        if (position == 5)
            return TermeSelection::Impossible;
        const QString word = valeur.trimmed().toUpper();
        if (word == QLatin1String("TRUE") || word == QLatin1String("VRAI") || word == QLatin1String("OUI")) {
            *terme = blank + field + blank;
            return TermeSelection::Ajoute;
        }
        if (word == QLatin1String("FALSE") || word == QLatin1String("FAUX") || word == QLatin1String("NON")) {
            *terme = QStringLiteral(" not ") + field + blank;
            return TermeSelection::Ajoute;
        }
        return TermeSelection::Aucun;
    }
    if (isNumberType(type)) {
        if (position == 5)
            return TermeSelection::Impossible;
        double number = 0;
        try {
            number = Val_Decimal(valeur);
        } catch (const core::AppError &) {
            return TermeSelection::NombreAttendu;
        }
        *terme = blank + field + op + QString::number(number, 'g', QLocale::FloatingPointShortest) + blank;
        return TermeSelection::Ajoute;
    }
    if (position == 5) {
        *terme = blank + field + QStringLiteral(" LIKE ") +
                 db::sqlQuote(QLatin1Char('%') + echapperLike(valeur) + QLatin1Char('%')) +
                 QStringLiteral(" ESCAPE '!' ");
        return TermeSelection::Ajoute;
    }
    if (position == 0 && type == forms::CellType::Edit) {
        // Starts with the value as typed (the whole value: blanks count).
        *terme = blank + field + QStringLiteral(" LIKE ") +
                 db::sqlQuote(echapperLike(valeur) + QLatin1Char('%')) + QStringLiteral(" ESCAPE '!' ");
        return TermeSelection::Ajoute;
    }
    *terme = blank + field + op + blank + db::sqlQuote(valeur) + blank;
    return TermeSelection::Ajoute;
}

QString ajouterTerme(const QString &condition, const QString &terme)
{
    if (condition.trimmed().isEmpty())
        return terme;
    // Bracketed, so that a condition holding OR is narrowed as a whole.
    return QLatin1Char('(') + condition.trimmed() + QStringLiteral(") and") + terme;
}

FSELECT::FSELECT(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FSELECT"));
    setModal(true);
    DBC3_SELECTION = new QComboBox(this);
    DBC3_SELECTION->setObjectName(QStringLiteral("DBC3_SELECTION"));
    for (const char *entry :
         {"Commençant par ", "Egal à", "Différent de", "Supérieur à", "Inférieur à", "Contient"})
        DBC3_SELECTION->addItem(QString::fromUtf8(entry));
    CTX3_SELECTION = new QLineEdit(this);
    CTX3_SELECTION->setObjectName(QStringLiteral("CTX3_SELECTION"));
    Cmd_GoSelection = new QPushButton(QString::fromUtf8("&Sélectionner"), this);
    Cmd_GoSelection->setObjectName(QStringLiteral("Cmd_GoSelection"));
    Cmd_GoSelection->setToolTip(QString::fromUtf8("Lancer la sélection"));
    Cmd_FinSelection = new QPushButton(QStringLiteral("&Fermer"), this);
    Cmd_FinSelection->setObjectName(QStringLiteral("Cmd_FinSelection"));
    Cmd_FinSelection->setToolTip(QString::fromUtf8("Fermer la fenêtre"));

    auto *fields = new QHBoxLayout;
    fields->addWidget(DBC3_SELECTION);
    fields->addWidget(CTX3_SELECTION, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_GoSelection);
    buttons->addWidget(Cmd_FinSelection);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    DBC3_SELECTION->installEventFilter(this);
    CTX3_SELECTION->installEventFilter(this);
    Cmd_GoSelection->installEventFilter(this);
    connect(Cmd_GoSelection, &QPushButton::clicked, this, &FSELECT::Cmd_GoSelection_Click);
    connect(Cmd_FinSelection, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: placed in the work area, first operator, empty value, captioned on the column.
    placerDialogueListe(this);
    DBC3_SELECTION->setCurrentIndex(0);
    CTX3_SELECTION->clear();
    setWindowTitle(core::TRAD(QString::fromUtf8("Sélection sur [")) + contexteListe().Liste_Titre +
                   QLatin1Char(']'));
    core::Trad_Form(this);
}

bool FSELECT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBC3_SELECTION && isKey(event, {Qt::Key_Return, Qt::Key_Enter})) {
        Envoi_Touches(QStringLiteral("{TAB}"));
        return true;
    }
    if (watched == CTX3_SELECTION) {
        if (isKey(event, {Qt::Key_Return, Qt::Key_Enter})) {
            Cmd_GoSelection->setFocus();
            return true;
        }
        if (isKey(event, {Qt::Key_Escape})) {
            Cmd_FinSelection->click();
            return true;
        }
    }
    // The focus cue of the action button: drawn flat while it holds the focus.
    if (watched == Cmd_GoSelection && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Cmd_GoSelection->setFlat(event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}

void FSELECT::Cmd_GoSelection_Click()
{
    ContexteListe &c = contexteListe();
    forms::GridBase *grid = c.Liste_Grille;
    forms::RecordControl *data = c.Liste_Data;
    if (!grid || !data) {
        reject();
        return;
    }
    forms::WaitCursor wait;
    const int position = DBC3_SELECTION->currentIndex();
    if (position < 0) {
        DBC3_SELECTION->setFocus();
        return;
    }
    auto failure = [](const core::ErrInfo &e) {
        forms::messageBox(QStringLiteral("SELECTION (ERREUR ") + QString::number(e.number) +
                              QStringLiteral("): ") + e.description,
                          QMessageBox::Ok, QMessageBox::Warning);
    };

    // A term is added to the condition as a text, so the values bound to the condition stay.
    QString where = c.Requete_Where;
    QVariantList parameters = c.Requete_Parametres;
    if (CTX3_SELECTION->text().isEmpty()) {
        // Back to the condition the list had before any list operation.
        const QString initial = forms::tag(c.Liste_Forme.data());
        where = initial == QLatin1String("***") ? QString() : initial;
        parameters = c.Requete_ParametresInitiaux;
    } else {
        try {
            verifierCritere(CTX3_SELECTION->text());
        } catch (const core::AppError &) {
            failure(core::currentErrorInfo());
            CTX3_SELECTION->setFocus();
            return;
        }
        if (c.Liste_TypeCellule == forms::CellType::CheckBox)
            CTX3_SELECTION->setText(CTX3_SELECTION->text().toUpper());
        QString terme;
        TermeSelection result = TermeSelection::Aucun;
        try {
            result =
                Terme_Selection(position, c.Liste_TypeCellule, c.Liste_Champ, CTX3_SELECTION->text(), &terme);
        } catch (...) {
            failure(core::currentErrorInfo());
        }
        switch (result) {
        case TermeSelection::DateAttendue:
            forms::messageBox(QStringLiteral("SELECTION ERR. 13") +
                                  core::TRAD(QStringLiteral(" Saisie d'une date attendue ")),
                              QMessageBox::Ok, QMessageBox::Warning);
            return;
        case TermeSelection::NombreAttendu:
            forms::messageBox(QStringLiteral("SELECTION ERR. 13") +
                                  core::TRAD(QString::fromUtf8(" Saisie d'une valeur numérique attendue ")),
                              QMessageBox::Ok, QMessageBox::Warning);
            return;
        case TermeSelection::Impossible:
            forms::messageBox(
                core::TRAD(QString::fromUtf8("Ce mode de sélection est impossible sur ce type colonne...")));
            reject();
            return;
        case TermeSelection::Ajoute:
            where = ajouterTerme(where, terme);
            break;
        case TermeSelection::Aucun:
            break;
        }
    }

    {
        ListeFigee frozen(grid);
        const QString previous = data->recordSource();
        const QVariantList previousParameters = data->recordSourceParameters();
        data->setRecordSource(sourceListe(c.Requete_Select, where, c.Requete_OrderBy), parameters);
        try {
            relireListe(grid, data);
            c.Requete_Where = where;
            c.Requete_Parametres = parameters;
        } catch (...) {
            // The engine refused the new source: the list keeps the one it had.
            failure(core::currentErrorInfo());
            data->setRecordSource(previous, previousParameters);
            try {
                relireListe(grid, data);
            } catch (...) {
                core::logTrap(core::currentErrorInfo()); // the failure was shown above
            }
        }
        db::Recordset *rs = data->recordset();
        if (!rs || (rs->bof() && rs->eof()))
            forms::messageBox(core::TRAD(QString::fromUtf8("Sélection vide.")));
        else
            grid->setActiveCell(1, c.Liste_Col);
    }
    accept();
}

} // namespace ui
