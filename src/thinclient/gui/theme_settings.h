// The settings a theme text can hold: one process-wide variable per key of
// the 20 sections of "theme.ini", with its built-in initial value, and the
// section table that both applies a theme text and prints its help.
//
// Styles read the variables when they build their current instances; a
// colour holding gui::Colors::clNone (0xFFFFFF1F) is unset and the reader
// uses its own default. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "common/ini_file.h"

namespace theme {

// The toolkit colour that marks a colour setting as unset.
constexpr uint32_t kUnsetSetting = 0xFFFFFF1F;

// A padding section: "edit.padding", "cell.padding", "page.padding",
// "tab.padding", "nav.padding".
struct PaddingSettings {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Section "form".
struct FormSettings {
    int32_t scale = 100;
    int32_t captionFontSize = 0;
    uint32_t edgeColor = 0xC7CCD000;
    int32_t margin = 2;
};

// Section "button".
struct ButtonSettings {
    uint32_t color = kUnsetSetting;
    uint32_t hoverColor = kUnsetSetting;
    uint32_t hoverEdgeColor = kUnsetSetting;
    uint32_t pushColor = kUnsetSetting;
    uint32_t pushEdgeColor = kUnsetSetting;
    uint32_t focusColor = kUnsetSetting;
    uint32_t focusEdgeColor = kUnsetSetting;
};

// Section "checkbox".
struct CheckboxSettings {
    uint32_t boxColor = kUnsetSetting;
    uint32_t markColor = kUnsetSetting;
    uint32_t edgeColor = kUnsetSetting;
    int32_t boxRound = 0;
};

// Section "edit".
struct EditSettings {
    uint32_t color = kUnsetSetting;
    uint32_t disabledColor = kUnsetSetting;
    uint32_t readOnlyColor = kUnsetSetting;
    uint32_t edgeColor = kUnsetSetting;
    uint32_t hoverEdgeColor = kUnsetSetting;
    uint32_t focusEdgeColor = kUnsetSetting;
};

// Section "grid".
struct GridSettings {
    uint32_t color = kUnsetSetting;
    uint32_t headerColor = 0xF9F9F900;
    uint32_t indicatorColor = 0xF5F5F500;
    uint32_t currentBorderColor = 0x0083FF00;
    uint32_t currentCellColor = 0xDCEBFC00;
    uint32_t currentRowColor = 0xEEF7FF00;
    int32_t hilightCurrentCell = 1;
    int32_t hilightCurrentRow = 1;  // key "hiligthCurrentRow"
    int32_t selectedGradient = 1;
    adt::LongString fastFilterText = "Введите текст для поиска и фильтра";
    uint32_t fastFilterColor = kUnsetSetting;
    uint32_t fastFilterTextColor = kUnsetSetting;
    adt::LongString fastFilterBooleanHint = "Введите 0/1/пробел или да/нет/пробел";
};

// Sections "page" and "tab" (their header bottom line is shared: see
// TabHeaderLine).
struct PagesSettings {
    uint32_t color = kUnsetSetting;
    uint32_t headerColor = kUnsetSetting;
    uint32_t disabledHeaderColor = kUnsetSetting;
    uint32_t edgeColor = kUnsetSetting;
    uint32_t lineColor = kUnsetSetting;
    uint32_t topMarginHeaderColor = kUnsetSetting;
    int32_t lineWidth = 0;
    int32_t allcaps = 0;
    int32_t boldActive = 0;
    int32_t topMarginHeader = 0;
    int32_t borderRadius = 0;
};

// "headerBottomLineColor" and "headerBottomLineWidth": one pair of
// variables for both "page" and "tab", so the section read last wins.
struct TabHeaderLine {
    uint32_t color = kUnsetSetting;
    int32_t width = 1;
};

// Section "defaultFont".
struct DefaultFontSettings {
    uint32_t color = 0;
    int32_t size = 0;
    adt::LongString style;
    adt::LongString name = "MS Sans Serif";
};

// Section "nav".
struct NavigatorSettings {
    uint32_t color = kUnsetSetting;
    uint32_t hoverColor = kUnsetSetting;
    uint32_t hoverEdgeColor = kUnsetSetting;
    uint32_t pushColor = kUnsetSetting;
    uint32_t pushEdgeColor = kUnsetSetting;
    uint32_t checkColor = kUnsetSetting;
    uint32_t checkEdgeColor = kUnsetSetting;
    uint32_t separatorColor = kUnsetSetting;
};

// Section "splitter".
struct SplitterSettings {
    uint32_t color = kUnsetSetting;
    uint32_t hoverColor = kUnsetSetting;
    uint32_t grabColor = kUnsetSetting;
    int32_t size = 0;
};

// Section "scrollbar".
struct ScrollBarSettings {
    uint32_t color = kUnsetSetting;
    uint32_t buttonColor = kUnsetSetting;
    uint32_t sliderColor = kUnsetSetting;
    int32_t width = 0;
    int32_t buttonWidth = 0;
    int32_t triangleWidth = 8;
    int32_t sliderRound = 0;
    int32_t alwaysVisible = 0;
};

// Section "scheme-editor".
struct SchemeEditorSettings {
    adt::LongString fontName = "Times New Roman";
    int32_t fontHeight = 5;
    int32_t fontSize = 0;
};

// Values computed from the settings each time a theme text is applied.
struct DerivedSettings {
    double formScale = 1.0;                       // form.scale / 100
    int32_t cellPaddingH = 4;                     // cell.padding left + right
    int32_t cellPaddingV = 4;                     // cell.padding top + bottom
    uint32_t currentCellLightColor = 0xDBEAFC00;  // grid.currentCellColor lightened
    // The default font style from defaultFont.style: bit 1 bold, bit 2
    // italic; 0 while the text is empty.
    int32_t defaultFontStyle = 0;
};

// Every setting as a whole, so that tests can save and restore the lot.
struct ThemeSettings {
    FormSettings form;
    uint32_t labelTextColor = kUnsetSetting;  // "label"
    uint32_t panelColor = kUnsetSetting;      // "panel"
    ButtonSettings button;
    CheckboxSettings checkbox;
    EditSettings edit;
    PaddingSettings editPadding{1, 1, 2, 2};
    GridSettings grid;
    PaddingSettings cellPadding{2, 2, 2, 2};
    uint32_t treeColor = kUnsetSetting;  // "tree"
    PagesSettings page;
    PaddingSettings pagePadding;
    PagesSettings tab;
    PaddingSettings tabPadding;
    TabHeaderLine headerBottomLine;
    DefaultFontSettings defaultFont;
    NavigatorSettings nav;
    PaddingSettings navPadding;
    SplitterSettings splitter;
    ScrollBarSettings scrollbar;
    SchemeEditorSettings schemeEditor;
    DerivedSettings derived;
};

// The process-wide settings the section table writes into.
ThemeSettings& settings();

// The 20 sections in table order.
const common::IniSection* settingsSectionsBegin();
const common::IniSection* settingsSectionsEnd();

// Applies a theme text (UTF-8, NULs allowed) to the settings and
// recomputes the derived values; unknown names are warned about and change
// nothing. It does not drop the style instances: the theme service does
// that after each text (theme::clearGlobalStyles).
void applyThemeSettingsText(const char* text, uint32_t length);

// The derived values from the current settings; a form margin outside
// 0..3 becomes 0.
void recomputeDerivedSettings();

// Parses a default font style text such as "bold, italic" into its bits
// (1 bold, 2 italic); unknown words are ignored.
int32_t parseFontStyleText(const adt::LongString& text);

// Makes applyThemeSettingsText the theme service's theme-text hook,
// keeping the service's other hooks, and hands the styles to the toolkit's
// widgets. Safe to call more than once.
void installThemeSettings();

}  // namespace theme
