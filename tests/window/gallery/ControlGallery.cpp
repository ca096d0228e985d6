// Every drawn control of the toolkit in one pane of a real main window, for looking at
// them under a display: control_gallery [--dialog] [--explorer folder]. With --dialog
// a code-built dialog with a text item and a list view opens over it.
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/Surface.h"
#include "window/PaintingPane.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/TextListRow.h"
#include "window/WindowClient.h"
#include "window/WindowService.h"
#include "window/control/ButtonInputControl.h"
#include "window/control/CheckBitmapButtonControl.h"
#include "window/control/CheckButtonControl.h"
#include "window/control/CheckTextButtonControl.h"
#include "window/control/EditControl.h"
#include "window/control/EditScrollBarControl.h"
#include "window/control/ExplorerControl.h"
#include "window/control/IconButtonControl.h"
#include "window/control/ListItemControl.h"
#include "window/control/RectControl.h"
#include "window/control/RepeatClickButtonControl.h"
#include "window/control/ScrollBarControl.h"
#include "window/control/SettingHeaderGaugeControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"
#include "window/control/TextClearButtonControl.h"
#include "window/control/TextControl.h"
#include "window/control/TextIconButtonControl.h"
#include "window/control/TitleHeaderControl.h"
#include "window/control/TrackBarControl.h"
#include "window/control/WindowTitleControl.h"
#include "window/control/ZoomGaugeControl.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace {

using Window::StyleBrushList;

using Row = TestSupport::TextListRow;

// One row of the sample list: a coloured box inside the list's item area with a text on it. The
// list reaches the box through the control pointer of the base class.
class ListEntry : public Control::ListItemBase {
public:
    // The label takes the box as its parent, so box has to be declared, and therefore built,
    // before label.
    ListEntry(Control::ListItemControl& list, const std::wstring& text, int key)
        : box(list.itemArea, 0, 0, 0, 22)
        , label(box, 6, 0, 0, 0, text, 0)
        , key_(key)
    {
        control = &box;
        // Odd and even keys get different brushes, so neighbouring rows can be told apart.
        box.brush = key % 2 ? StyleBrushList::Grouping : StyleBrushList::ButtonBody;
    }
    int getSortKey() override { return key_; }
    Control::RectControl box;
    Control::TextControl label;

private:
    int key_;
};

// The constructor stacks one labelled row after another and keeps every control in a member, so
// the pane owns them for its whole life. The callbacks capture the pane or use the control passed
// to them; where a control only reports a wish, such as a new position or zoom, the callback
// stores it and repaints.
class GalleryPane : public TestSupport::PaintingPane {
public:
    GalleryPane(Window::WindowService& service, Edit::EditService& editService, Edit::EditCommand& commands,
        const std::wstring& explorerFolder, System::IniFile& store)
        : PaintingPane(service, L"Gallery", "Window.gallery", fixed)
    {
        header = std::make_unique<Control::TitleHeaderControl>(area, *this, L"コントロール一覧");
        header->secondText = L"gallery";
        header->addIconButton(&Control::Glyph::arrowDown);

        // The top of the current row. The lambda below captures it by reference, so y has to be
        // moved on before the next label is made, or the label lands on the previous row.
        int y = 32;
        auto label = [&](const wchar_t* text) {
            labels.push_back(std::make_unique<Control::TextControl>(area, 8, y, 130, 22, text, 0));
        };
        label(L"Text buttons");
        // The buttons stand at x 140, 270 and 400, which leaves 530 for the wheel button. The last
        // text is too long for its 120 pixels on purpose.
        for (int a = 0; a < 3; ++a) {
            auto b = std::make_unique<Control::TextButtonControl>(area, 140 + a * 130, y, 120, 22, a);
            b->text = a == 2 ? L"A long text cut with an ellipsis" : a == 1 ? L"Drop-down" : L"OK";
            buttons.push_back(std::move(b));
        }
        wheel = std::make_unique<Control::TextButtonWheelControl>(area, 530, y, 90, 22, 0);
        wheel->text = L"Wheel 0";
        wheel->onWheel = [this](Control::TextButtonWheelControl& c, int delta) {
            // Only the direction counts: a delta of 120 or 240 adds one, and a negative one takes
            // one off.
            wheelValue += delta > 0 ? 1 : -1;
            c.text = L"Wheel " + std::to_wstring(wheelValue);
            c.procPaint();
        };
        y += 30;
        label(L"Icon and check");
        int x = 140;
        // The icons are 28 apart, at 140, 168, 196 and 224. x then stands at 252 for the repeat
        // button, and the controls after it are placed relative to x, so adding an icon shifts the
        // rest of the row.
        for (const Control::Glyph* g : { &Control::Glyph::arrowUp, &Control::Glyph::arrowDown, &Control::Glyph::close,
                 &Control::Glyph::windowMenu }) {
            auto icon = std::make_unique<Control::IconButtonControl>(area, x, y, 22, 22, g);
            icon->selected = g == &Control::Glyph::close;
            icons.push_back(std::move(icon));
            x += 28;
        }
        repeat = std::make_unique<Control::RepeatClickButtonControl>(area, &Control::Glyph::plus);
        // This constructor takes no rectangle, so the place is written into the layout fields
        // afterwards.
        repeat->layoutX = x, repeat->layoutY = y, repeat->layoutW = 22, repeat->layoutH = 22;
        repeat->selected = true;
        x += 34;
        check = std::make_unique<Control::CheckButtonControl>(area, x, y, 22, 22);
        check->on = true;
        check->setClickCallback({});
        checkText = std::make_unique<Control::CheckTextButtonControl>(area, x + 30, y, 80, 22);
        checkText->text = L"Check";
        checkText->on = true;
        checkText->setClickCallback({});
        textIcon = std::make_unique<Control::TextIconButtonControl>(area, x + 120, y, 150, 22);
        textIcon->text = L"Text and icon";
        y += 30;
        label(L"Slider input");
        slider = std::make_unique<Control::SliderInputControl>(area, 140, y, 240, 22);
        // The value comes first, then the lower and upper limit and the step: 12.5 between -100
        // and 100 in steps of 0.01.
        slider->setRange(12.5, -100, 100, 0.01);
        slider->positionBar = true;
        sliderMarks = std::make_unique<Control::SliderInputControl>(area, 390, y, 230, 22);
        sliderMarks->startMark = sliderMarks->endMark = true;
        sliderMarks->setRange(0, 0, 1000, 1);
        sliderMarks->zeroText = L"auto";
        // The text for zero is assigned after setRange, so the shown text is formed once more to
        // take it into account.
        sliderMarks->formatValueText();
        y += 30;
        label(L"Button input");
        input = std::make_unique<Control::ButtonInputControl>(area, 140, y, 120, 22);
        // The pattern judges the whole text, six hex digits or nothing, while the filter below
        // describes single characters. "ff80" consists of permitted characters but does not match
        // the pattern.
        input->pattern = L"^([0-9a-fA-F]{6}|)$";
        input->edit->inputFilter = L"[0-9a-fA-F]";
        input->setText(L"ff8000", true, false);
        clear = std::make_unique<Control::TextClearButtonControl>(area, 270, y, 200, 22);
        clear->text = L"Filter: *.wav";
        clear->onClear = [this] { clear->text.clear(); };
        clear->backgroundBrush = [] { return int(StyleBrushList::Grouping); };
        y += 30;
        label(L"Text edit");
        // The box is the parent of both the text field and its scroll bar, and its 480 pixels are
        // divided between them: 460 for the text and 20 for the bar. It has to be created before
        // either.
        editBox = std::make_unique<Control::RectControl>(area, 140, y, 480, 64);
        edit = std::make_unique<Control::EditControl>(*editBox, 0, 460);
        // Five lines are more than the 64 pixel high box is meant to show, which gives the scroll
        // bar something to do. The second line mixes brackets, Latin and Japanese text.
        edit->setText(L"Multi-line text field\nx(abc)y 日本語の入力\nthird line\nfourth line\nfifth line");
        editScroll = std::make_unique<Control::EditScrollBarControl>(*editBox, *edit, 460, 20);
        y += 72;
        label(L"Scroll bars");
        // A width reaching the right edge (less 220) makes a horizontal bar with arrows.
        hbar = std::make_unique<Control::ScrollBarControl>(area, 140, y, -220, 18);
        hbar->maximum = 99;
        // The view is given by its first and last position, both included, so 30 to 49 is 20 long.
        // The callback keeps that length by ending at start + 19: a start of 10 shows 10 to 29.
        hbar->setView(30, 49);
        hbar->onScroll = [](Control::ScrollBarControl& b, int start) {
            b.setView(start, start + 19);
            b.procPaint();
        };
        hbar->procMove();
        y += 26;
        label(L"Track bar");
        track = std::make_unique<Control::TrackBarControl>(area, 140, y, 480, 24);
        track->setRange(300);
        // The second range 100 to 140 lies inside the selection 60 to 180, and the position 120
        // inside both, so all the marks can be seen drawn over one another.
        track->setSelection(60, 180);
        track->setSecondRange(100, 140);
        track->storePosition(120);
        // The bar asks for a position and the callback decides. Here every request is granted: the
        // value is stored and the bar repainted.
        track->onPositionRequest = [](Control::TrackBarControl& t, int32_t p) {
            t.storePosition(p);
            t.procPaint();
        };
        y += 32;
        label(L"Zoom gauge");
        zoom = std::make_unique<Control::ZoomGaugeControl>(area, 140, y, 270, 16);
        zoom->zoom.value = 10000;
        zoom->litSegments = 19;
        zoom->onZoomChange = [](Control::ZoomGaugeControl& g, const Edit::FrameZoom& z) {
            g.zoom.value = z.value;
            // One segment is lit for every step of the table that the zoom has reached. A zoom of
            // 120 lights six (20, 30, 40, 50, 75 and 100), one below 20 lights none.
            int lit = 0;
            for (int32_t v : { 20, 30, 40, 50, 75, 100, 150, 200, 300, 400, 500, 750, 1000, 1500, 2000, 3000, 4000,
                     5000, 7500, 10000, 15000, 20000, 30000, 40000, 50000, 75000, 100000 })
                lit += v <= z.value ? 1 : 0;
            g.litSegments = lit;
            g.procPaint();
        };
        y += 24;
        label(L"Section gauge");
        // A free-standing object that is not added to a scene. Its frames 0 to 299 match the 300
        // frames the gauge is told to show below.
        object = std::make_shared<Edit::Object>();
        object->start = 0;
        object->end = 299;
        // The points 150 and 151 are neighbours, which gives the gauge a section of a single frame
        // to draw beside the long ones.
        object->middlePoints = { 60, 150, 151, 240 };
        object->layer = 0;
        gauge = std::make_unique<Control::SettingHeaderGaugeControl>(area, 140, y, 480, 40, editService, commands,
            Control::SettingHeaderGaugeControl::Pane { {}, [] { return 2; }, {}, {} });
        // The pane and the gauge refer to the same object, so an edit made through the gauge is
        // made on the object held here.
        gauge->object = object;
        gauge->firstFrame = 0;
        gauge->frameCount = 300;
        gauge->currentFrame = 100;
        y += 48;
        label(L"Item list");
        list = std::make_unique<Control::ListItemControl>(area, 140, y, 220, 100);
        for (int i = 0; i < 8; ++i)
            list->addItem(std::make_unique<ListEntry>(*list, L"Scene " + std::to_wstring(i + 1), i));
        // The keys rise with the index, so sorting leaves the order Scene 1 to Scene 8. Sorting
        // comes before the layout, which places the rows in the order it finds them.
        list->sortItems();
        list->layoutItems();
        list->setScroll(0);
        vbar = std::make_unique<Control::ScrollBarControl>(area, 370, y, 18, 0);
        // The bar is created with height 0 and gets its 100 pixels here, to match the list beside
        // it. The layout is then updated before the view is set.
        vbar->layoutH = 100;
        vbar->updateLayout();
        vbar->maximum = 99;
        vbar->setView(0, 29);
        vbar->procMove();
        title = std::make_unique<Component::WindowTitleControl>(area, *this, 24, L"Setting title", nullptr, true);
        title->layoutX = 400, title->layoutY = y, title->layoutW = 220, title->layoutH = 24;
        title->addMenuButton();
        title->onClick = [](Component::WindowTitleControl&) {};
        y += 108;
        // Without a folder on the command line explorer stays null and its row is left out, so
        // code using the member has to allow for that.
        if (!explorerFolder.empty()) {
            label(L"Explorer");
            explorer
                = std::make_unique<Control::ExplorerControl>(area, 140, y, 480, 150, "Window.galleryExplorer", store,
                    std::vector<std::wstring> { Control::ExplorerControl::nameColumn,
                        Control::ExplorerControl::sizeColumn, Control::ExplorerControl::dateColumn });
            explorer->folderPath = explorerFolder;
        }
    }

    void procPaint() override
    {
        {
            // The background is filled in a paint pass of its own that is closed before the base
            // class paints the controls. The other way round it would cover them.
            window->beginPaint();
            Window::SurfacePainter painter(*window);
            painter.fillRect(rectangle.x, rectangle.y, rectangle.w, rectangle.h,
                windowService->brushes().get(StyleBrushList::Background).argb());
            window->endPaint();
        }
        PaintingPane::procPaint();
    }

    int wheelValue = 0;
    std::unique_ptr<Control::TitleHeaderControl> header;
    std::vector<std::unique_ptr<Control::TextControl>> labels;
    std::vector<std::unique_ptr<Control::TextButtonControl>> buttons;
    std::unique_ptr<Control::TextButtonWheelControl> wheel;
    std::vector<std::unique_ptr<Control::IconButtonControl>> icons;
    std::unique_ptr<Control::RepeatClickButtonControl> repeat;
    std::unique_ptr<Control::CheckButtonControl> check;
    std::unique_ptr<Control::CheckTextButtonControl> checkText;
    std::unique_ptr<Control::TextIconButtonControl> textIcon;
    std::unique_ptr<Control::SliderInputControl> slider;
    std::unique_ptr<Control::SliderInputControl> sliderMarks;
    std::unique_ptr<Control::ButtonInputControl> input;
    std::unique_ptr<Control::TextClearButtonControl> clear;
    std::unique_ptr<Control::RectControl> editBox;
    std::unique_ptr<Control::EditControl> edit;
    std::unique_ptr<Control::EditScrollBarControl> editScroll;
    std::unique_ptr<Control::ScrollBarControl> hbar;
    std::unique_ptr<Control::TrackBarControl> track;
    std::unique_ptr<Control::ZoomGaugeControl> zoom;
    std::shared_ptr<Edit::Object> object;
    std::unique_ptr<Control::SettingHeaderGaugeControl> gauge;
    std::unique_ptr<Control::ListItemControl> list;
    std::unique_ptr<Control::ScrollBarControl> vbar;
    std::unique_ptr<Component::WindowTitleControl> title;
    std::unique_ptr<Control::ExplorerControl> explorer;
};

// Builds the sample dialog from code. The list view is handed over with std::move, so everything
// about it has to be set before addItem; afterwards the local pointer is empty.
void openDialog()
{
    Dialog::DialogTemplate dialog(L"シーンの設定");
    dialog.footerText = L"Footer text";
    dialog.addText(L"Scene 1", true);
    auto list = std::make_unique<Dialog::DialogItemListView<Row>>();
    // The column is given the address of this editor, not a copy. Being static, it stays valid for
    // as long as a list may use it and is shared by every dialog opened here.
    static Dialog::DialogItemText editor(L"", true);
    list->label = L"一覧";
    list->height = 160;
    list->checkBoxes = true;
    list->addColumn(L"名前", 180);
    list->addColumn(L"値", 120, &editor);
    // The names are picked for trying out sorting: compared character by character, "item10" comes
    // before "item2", and the full-width letters and the kana add other scripts.
    list->addRow(std::make_unique<Row>(L"item10", L"ten", true));
    list->addRow(std::make_unique<Row>(L"item2", L"two", false));
    list->addRow(std::make_unique<Row>(L"ＡＢＣ", L"full width", false));
    list->addRow(std::make_unique<Row>(L"かな", L"kana", true));
    dialog.addItem(std::move(list));
    dialog.addButton(L"追加", {});
    dialog.create(0);
}

} // namespace

// Objects are created in the order of their dependencies: the application, the settings, the edit
// services, the window service and last the pane. Each one is given to later ones by reference or
// address, so the order cannot be changed freely.
int main(int argc, char** argv)
{
    Platform::Gui::Application application(argc, argv);
    bool dialog = false;
    std::wstring explorerFolder;
    // "--explorer" counts only when another argument follows, and the increment steps over that
    // folder so it is not read as an option. Unknown arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dialog") == 0)
            dialog = true;
        else if (std::strcmp(argv[i], "--explorer") == 0 && i + 1 < argc)
            explorerFolder = System::toWide(argv[++i]);
    }
    System::IniFile store;
    System::IniFile style;
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    // The size goes into the store before the window service is built, which reads it as the saved
    // placement. 660 by 760 has room for the rows, which reach x 620.
    store.getValue("Window", "w").text = "660";
    store.getValue("Window", "h").text = "760";
    // The edit service needs folders for its data and backups. They are placed under the temporary
    // directory, so running the gallery does not mix with a user's own files.
    std::filesystem::path temporary = std::filesystem::temp_directory_path() / "vetrel2-gallery";
    std::filesystem::create_directories(temporary);
    Undo::UndoService undo { nullptr };
    Edit::EditService edit(nullptr, &undo, nullptr,
        Edit::EditService::Folders {
            System::toWide((temporary / "appdata").string()), System::toWide((temporary / "backup").string()) });
    // The scene is made longer than the sample object, whose last frame is 299.
    edit.currentScene()->lastFrame = 1000;
    Edit::EditCommand commands(edit);
    Window::WindowService service(store, style);
    auto pane = std::make_unique<GalleryPane>(service, edit, commands, explorerFolder, store);
    // The pane registers with the service when it is constructed, so the layout is updated after
    // that and before the loop starts.
    service.updateLayout();
    // The dialog is only scheduled here. The timer fires once processMessage is running, 300 ms
    // later, so the main window gets time to appear beneath it.
    if (dialog)
        QTimer::singleShot(300, [] { openDialog(); });
    service.processMessage();
    // The pane uses the window, edit and command objects, so it is destroyed while they still
    // exist.
    pane.reset();
    return 0;
}
