#pragma once

#include <QString>
#include <optional>

namespace word {

// The numbers are those the documents' original word processor gave the same constants, so
// that code written against it passes them unchanged.

enum class StoryType {
    Main = 1,
    Footnotes = 2,
    Endnotes = 3,
    EvenPagesHeader = 6,
    PrimaryHeader = 7,
    EvenPagesFooter = 8,
    PrimaryFooter = 9,
    FirstPageHeader = 10,
    FirstPageFooter = 11,
};

enum class Unit {
    Character = 1,
    Word = 2,
    Sentence = 3,
    Paragraph = 4,
    Line = 5,
    Story = 6,
    Section = 8,
    Column = 9,
    Row = 10,
    Cell = 12,
    Table = 15,
};

enum class Movement { Move = 0, Extend = 1 };

enum class SeekView {
    MainDocument = 0,
    PrimaryHeader = 1,
    FirstPageHeader = 2,
    EvenPagesHeader = 3,
    PrimaryFooter = 4,
    FirstPageFooter = 5,
    EvenPagesFooter = 6,
    Footnotes = 7,
    Endnotes = 8,
    CurrentPageHeader = 9,
    CurrentPageFooter = 10,
};

enum class GoToItem { Bookmark = -1, Section = 0, Page = 1, Table = 2, Footnote = 4, Endnote = 5 };
enum class GoToDirection { First = 1, Last = -1, Next = 2, Previous = 3 };

enum class Information {
    ActiveEndAdjustedPageNumber = 1,
    ActiveEndSectionNumber = 2,
    ActiveEndPageNumber = 3,
    NumberOfPagesInDocument = 4,
    WithInTable = 12,
    StartOfRangeRowNumber = 13,
    EndOfRangeRowNumber = 14,
    MaximumNumberOfRows = 15,
    StartOfRangeColumnNumber = 16,
    EndOfRangeColumnNumber = 17,
    MaximumNumberOfColumns = 18,
    InHeaderFooter = 28,
    HeaderFooterType = 33,
    InFootnote = 35,
    InEndnote = 36,
};

enum class HeaderFooterKind { Primary = 1, FirstPage = 2, EvenPages = 3 };

// Character formatting. Reading a range gives an empty optional where the range mixes values;
// writing applies only the members that are set.
struct Font
{
    std::optional<double> size = std::nullopt; // points
    std::optional<QString> name = std::nullopt;
    std::optional<bool> bold = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<bool> underline = std::nullopt;
    std::optional<bool> hidden = std::nullopt;

    bool isEmpty() const { return !size && !name && !bold && !italic && !underline && !hidden; }
};

} // namespace word
