#include "gui/theme_settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <strings.h>

#include "adt/adt_log.h"
#include "gui/style_toolkit.h"
#include "tools/theme_hooks.h"

namespace theme {

namespace {

ThemeSettings gThemeSettings;

constexpr common::IniParam themeIntRow(const char* key, int32_t* target, const char* caption) {
    return {key, common::IniInteger, target, nullptr, nullptr, caption};
}
constexpr common::IniParam themeBoolRow(const char* key, int32_t* target, const char* caption) {
    return {key, common::IniBoolean, target, nullptr, nullptr, caption};
}
constexpr common::IniParam themeColorRow(const char* key, uint32_t* target, const char* caption) {
    return {key, common::IniColour, nullptr, target, nullptr, caption};
}
constexpr common::IniParam themeTextRow(const char* key, adt::LongString* target, const char* caption) {
    return {key, common::IniText, nullptr, nullptr, target, caption};
}

ThemeSettings& gThemeVars = gThemeSettings;

const common::IniParam kFormRows[] = {
    themeIntRow("scale", &gThemeVars.form.scale, "Масштаб формы в процентах"),
    themeIntRow("captionFontSize", &gThemeVars.form.captionFontSize, "Высота шрифта заголовка формы"),
    themeColorRow("edgeColor", &gThemeVars.form.edgeColor, "Цвет рамки формы"),
    themeIntRow("margin", &gThemeVars.form.margin, "Отступ от края формы до элементов по горизонтали"),
};
const common::IniParam kLabelRows[] = {
    themeColorRow("textColor", &gThemeVars.labelTextColor, "Цвет шрифта"),
};
const common::IniParam kPanelRows[] = {
    themeColorRow("color", &gThemeVars.panelColor, "Цвет"),
};
const common::IniParam kButtonRows[] = {
    themeColorRow("color", &gThemeVars.button.color, "Цвет"),
    themeColorRow("hoverColor", &gThemeVars.button.hoverColor, "Цвет при наведении указателя"),
    themeColorRow("hoverEdgeColor", &gThemeVars.button.hoverEdgeColor, "Цвет рамки при наведении указателя"),
    themeColorRow("pushColor", &gThemeVars.button.pushColor, "Цвет нажатой кнопки"),
    themeColorRow("pushEdgeColor", &gThemeVars.button.pushEdgeColor, "Цвет рамки нажатой кнопки"),
    themeColorRow("focusColor", &gThemeVars.button.focusColor, "Цвет в фокусе"),
    themeColorRow("focusEdgeColor", &gThemeVars.button.focusEdgeColor, "Цвет рамки в фокусе"),
};
const common::IniParam kCheckboxRows[] = {
    themeColorRow("boxColor", &gThemeVars.checkbox.boxColor, "Цвет фона"),
    themeColorRow("markColor", &gThemeVars.checkbox.markColor, "Цвет маркера"),
    themeColorRow("edgeColor", &gThemeVars.checkbox.edgeColor, "Цвет рамки"),
    themeBoolRow("boxRound", &gThemeVars.checkbox.boxRound, "Скругление углов рамки"),
};
const common::IniParam kEditRows[] = {
    themeColorRow("color", &gThemeVars.edit.color, "Цвет фона"),
    themeColorRow("disabledColor", &gThemeVars.edit.disabledColor, "Цвет фона в неактивном состоянии"),
    themeColorRow("readOnlyColor", &gThemeVars.edit.readOnlyColor, "Цвет фона в состоянии только для чтения"),
    themeColorRow("edgeColor", &gThemeVars.edit.edgeColor, "Цвет рамки"),
    themeColorRow("hoverEdgeColor", &gThemeVars.edit.hoverEdgeColor, "Цвет рамки при наведении указателя"),
    themeColorRow("focusEdgeColor", &gThemeVars.edit.focusEdgeColor, "Цвет рамки в фокусе"),
};

#define THEME_PADDING_ROWS(rows, padding)                           \
    const common::IniParam rows[] = {                               \
        themeIntRow("left", &gThemeVars.padding.left, "Слева"),     \
        themeIntRow("right", &gThemeVars.padding.right, "Справа"),  \
        themeIntRow("top", &gThemeVars.padding.top, "Сверху"),      \
        themeIntRow("bottom", &gThemeVars.padding.bottom, "Снизу"), \
    }
THEME_PADDING_ROWS(kEditPaddingRows, editPadding);
THEME_PADDING_ROWS(kCellPaddingRows, cellPadding);
THEME_PADDING_ROWS(kPagePaddingRows, pagePadding);
THEME_PADDING_ROWS(kTabPaddingRows, tabPadding);
THEME_PADDING_ROWS(kNavPaddingRows, navPadding);
#undef THEME_PADDING_ROWS

const common::IniParam kGridRows[] = {
    themeColorRow("color", &gThemeVars.grid.color, "Цвет"),
    themeColorRow("headerColor", &gThemeVars.grid.headerColor, "Цвет заголовка"),
    themeColorRow("indicatorColor", &gThemeVars.grid.indicatorColor, "Цвет индикатора"),
    themeColorRow("currentBorderColor", &gThemeVars.grid.currentBorderColor, "Цвет рамки текущей ячейки"),
    themeColorRow("currentCellColor", &gThemeVars.grid.currentCellColor, "Цвет текущей ячейки"),
    themeColorRow("currentRowColor", &gThemeVars.grid.currentRowColor, "Цвет текущей строки"),
    themeBoolRow("hilightCurrentCell", &gThemeVars.grid.hilightCurrentCell, "Подсветка текущей ячейки"),
    themeBoolRow("hiligthCurrentRow", &gThemeVars.grid.hilightCurrentRow, "Подсветка текущей строки"),
    themeBoolRow("selectedGradient", &gThemeVars.grid.selectedGradient,
                 "Градиентная заливка цветом выделенной строки"),
    themeTextRow("fastFilterText", &gThemeVars.grid.fastFilterText, "Текст строки быстрого фильтра"),
    themeColorRow("fastFilterColor", &gThemeVars.grid.fastFilterColor, "Цвет заливки ячеек быстрого фильтра"),
    themeColorRow("fastFilterTextColor", &gThemeVars.grid.fastFilterTextColor,
                  "Цвет текста ячеек быстрого фильтра"),
    themeTextRow("fastFilterBooleanHint", &gThemeVars.grid.fastFilterBooleanHint,
                 "Текст подсказки быстрого фильтра для логического поля"),
};
const common::IniParam kTreeRows[] = {
    themeColorRow("color", &gThemeVars.treeColor, "Цвет"),
};

// "page" and "tab" differ in their captions only, and both address the one
// shared header bottom line.
#define THEME_PAGES_ROWS(rows, pages, vkladki, vkladku)                                                    \
    const common::IniParam rows[] = {                                                                      \
        themeColorRow("color", &gThemeVars.pages.color, "Цвет панели " vkladki),                           \
        themeColorRow("headerColor", &gThemeVars.pages.headerColor, "Цвет заголовка активной " vkladki),   \
        themeColorRow("disabledHeaderColor", &gThemeVars.pages.disabledHeaderColor,                        \
                      "Цвет заголовка неактивной " vkladki),                                               \
        themeColorRow("edgeColor", &gThemeVars.pages.edgeColor, "Цвет рамки " vkladki),                    \
        themeColorRow("lineColor", &gThemeVars.pages.lineColor, "Цвет линии заголовка открытой " vkladki), \
        themeColorRow("topMarginHeaderColor", &gThemeVars.pages.topMarginHeaderColor,                      \
                      "Цвет фона над ярлыками"),                                                           \
        themeIntRow("lineWidth", &gThemeVars.pages.lineWidth, "Толщина линии заголовка"),                  \
        themeBoolRow("allcaps", &gThemeVars.pages.allcaps, "Заглавные буквы заголовка"),                   \
        themeBoolRow("boldActive", &gThemeVars.pages.boldActive,                                           \
                     "Жирный шрифт заголовка открытой " vkladki),                                          \
        themeIntRow("topMarginHeader", &gThemeVars.pages.topMarginHeader, "Высота над ярлыками"),          \
        themeColorRow("headerBottomLineColor", &gThemeVars.headerBottomLine.color,                         \
                      "Цвет линии под ярлыками"),                                                          \
        themeIntRow("headerBottomLineWidth", &gThemeVars.headerBottomLine.width,                           \
                    "Толщина линии под ярлыками"),                                                         \
        themeIntRow("borderRadius", &gThemeVars.pages.borderRadius, "Радиус скругления " vkladku),         \
    }
THEME_PAGES_ROWS(kPageRows, page, "вкладки", "вкладок");
THEME_PAGES_ROWS(kTabRows, tab, "закладки", "закладок");
#undef THEME_PAGES_ROWS

const common::IniParam kDefaultFontRows[] = {
    themeColorRow("color", &gThemeVars.defaultFont.color, "Цвет"),
    themeIntRow("size", &gThemeVars.defaultFont.size, "Размер (пункты)"),
    themeTextRow("style", &gThemeVars.defaultFont.style, "Начертание (bold, italic)"),
    themeTextRow("name", &gThemeVars.defaultFont.name,
                 "Наименование (Arial, Courier New, MS Sans Serif, Tahoma, Times New Roman)"),
};
const common::IniParam kNavRows[] = {
    themeColorRow("color", &gThemeVars.nav.color, "Цвет кнопки"),
    themeColorRow("hoverColor", &gThemeVars.nav.hoverColor, "Цвет кнопки при наведении указателя"),
    themeColorRow("hoverEdgeColor", &gThemeVars.nav.hoverEdgeColor,
                  "Цвет рамки кнопки при наведении указателя"),
    themeColorRow("pushColor", &gThemeVars.nav.pushColor, "Цвет нажатой кнопки"),
    themeColorRow("pushEdgeColor", &gThemeVars.nav.pushEdgeColor, "Цвет рамки нажатой кнопки"),
    themeColorRow("checkColor", &gThemeVars.nav.checkColor, "Цвет отмеченной кнопки"),
    themeColorRow("checkEdgeColor", &gThemeVars.nav.checkEdgeColor, "Цвет рамки отмеченной кнопки"),
    themeColorRow("separatorColor", &gThemeVars.nav.separatorColor, "Цвет линии разделителя"),
};
const common::IniParam kSplitterRows[] = {
    themeColorRow("color", &gThemeVars.splitter.color, "Цвет"),
    themeColorRow("hoverColor", &gThemeVars.splitter.hoverColor, "Цвет при наведении указателя"),
    themeColorRow("grabColor", &gThemeVars.splitter.grabColor, "Цвет при захвате мышкой"),
    themeIntRow("size", &gThemeVars.splitter.size, "Размер (толщина) "),
};
const common::IniParam kScrollBarRows[] = {
    themeColorRow("color", &gThemeVars.scrollbar.color, "Цвет поля прокрутки"),
    themeColorRow("buttonColor", &gThemeVars.scrollbar.buttonColor,
                  "Цвет навигационной кнопки (вверх-вниз/вправо-влево)"),
    themeColorRow("sliderColor", &gThemeVars.scrollbar.sliderColor, "Цвет бегунка"),
    themeIntRow("width", &gThemeVars.scrollbar.width, "Ширина скроллбара"),
    themeIntRow("buttonWidth", &gThemeVars.scrollbar.buttonWidth, "Ширина навигационной кнопки"),
    themeIntRow("triangleWidth", &gThemeVars.scrollbar.triangleWidth, "Ширина треугольника"),
    themeIntRow("sliderRound", &gThemeVars.scrollbar.sliderRound, "Скругление бегунка"),
    themeBoolRow("alwaysVisible", &gThemeVars.scrollbar.alwaysVisible, "Всегда показывать бегунок"),
};
const common::IniParam kSchemeEditorRows[] = {
    themeTextRow("fontName", &gThemeVars.schemeEditor.fontName, "Имя шрифта"),
    themeIntRow("fontHeight", &gThemeVars.schemeEditor.fontHeight, "Высота шрифта в единицах схемы"),
    themeIntRow("fontSize", &gThemeVars.schemeEditor.fontSize, "Высота шрифта в пунктах"),
};

template <size_t N>
constexpr common::IniSection themeSection(const char* key, const common::IniParam (&rows)[N],
                                          const char* caption) {
    return {key, rows, rows + N, caption};
}

const common::IniSection kThemeSections[] = {
    themeSection("form", kFormRows, "Форма"),
    themeSection("label", kLabelRows, "Надпись"),
    themeSection("panel", kPanelRows, "Панель"),
    themeSection("button", kButtonRows, "Кнопка"),
    themeSection("checkbox", kCheckboxRows, "Флажок"),
    themeSection("edit", kEditRows, "Поле ввода"),
    themeSection("edit.padding", kEditPaddingRows, "Поле ввода отступы в пикселах"),
    themeSection("grid", kGridRows, "Таблица"),
    themeSection("cell.padding", kCellPaddingRows, "Отступы ячейки таблицы и дерева"),
    themeSection("tree", kTreeRows, "Дерево"),
    themeSection("page", kPageRows, "Набор вкладок"),
    themeSection("page.padding", kPagePaddingRows, "Отступы заголовка вкладки"),
    themeSection("tab", kTabRows, "Закладки"),
    themeSection("tab.padding", kTabPaddingRows, "Отступы заголовка закладки"),
    themeSection("defaultFont", kDefaultFontRows, "Шрифт формы по - умолчанию"),
    themeSection("nav", kNavRows, "Навигатор"),
    themeSection("nav.padding", kNavPaddingRows, "Внутренние отступы кнопки навигатора"),
    themeSection("splitter", kSplitterRows, "Разделитель"),
    themeSection("scrollbar", kScrollBarRows, "Скроллер"),
    themeSection("scheme-editor", kSchemeEditorRows, "Графический редактор"),
};

// c + (255 - c) / 3 for each of red, green and blue.
uint32_t lightenThemeColour(uint32_t colour) {
    uint32_t out = 0;
    for (int shift = 8; shift <= 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        out |= (c + (255 - c) / 3) << shift;
    }
    return out;
}

bool isFontStyleWord(const char* begin, size_t length, const char* word) {
    return strlen(word) == length && strncasecmp(begin, word, length) == 0;
}

}  // namespace

ThemeSettings& settings() {
    return gThemeSettings;
}

const common::IniSection* settingsSectionsBegin() {
    return kThemeSections;
}

const common::IniSection* settingsSectionsEnd() {
    return kThemeSections + sizeof kThemeSections / sizeof kThemeSections[0];
}

int32_t parseFontStyleText(const adt::LongString& text) {
    int32_t style = 0;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t')) ++p;
        const char* word = p;
        while (p < end && *p != ' ' && *p != ',' && *p != '\t') ++p;
        const size_t length = size_t(p - word);
        if (isFontStyleWord(word, length, "bold")) style |= 1;
        if (isFontStyleWord(word, length, "italic")) style |= 2;
    }
    return style;
}

static int32_t clampedPaddingSum(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void recomputeDerivedSettings() {
    ThemeSettings& t = gThemeSettings;
    t.derived.formScale = t.form.scale / 100.0;
    // Paddings come from outside text; their sums stay in range however large they are.
    t.derived.cellPaddingH = clampedPaddingSum(t.cellPadding.left, t.cellPadding.right);
    t.derived.cellPaddingV = clampedPaddingSum(t.cellPadding.top, t.cellPadding.bottom);
    t.derived.currentCellLightColor = lightenThemeColour(t.grid.currentCellColor);
    if (t.form.margin < 0 || t.form.margin > 3) t.form.margin = 0;
    if (!t.defaultFont.style.IsEmpty()) t.derived.defaultFontStyle = parseFontStyleText(t.defaultFont.style);
}

void applyThemeSettingsText(const char* text, uint32_t length) {
    // The ini reader works on C strings: a NUL ends the text there.
    uint32_t usable = 0;
    while (usable < length && text[usable]) ++usable;
    const adt::LongString content(text, int(usable > 0x7FFFFFF0u ? 0x7FFFFFF0u : usable));
    common::IniReader reader(content, '=');
    if (reader.Apply(settingsSectionsBegin(), settingsSectionsEnd()) == -2) {
        adt::StringBuffer warning;
        warning.Append("theme section header without ] at line ").Append(reader.LineNumber());
        adt::WriteLog(adt::LogWarning, warning.c_str());
    }
    recomputeDerivedSettings();
}

void installThemeSettings() {
    ThemeHooks hooks = themeHooks();
    hooks.applyThemeText = &applyThemeSettingsText;
    setThemeHooks(hooks);
    gui::installToolkitStyles();
}

}  // namespace theme
