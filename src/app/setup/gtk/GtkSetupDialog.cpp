/*
 * Implements the module's entry point with GTK 3. It builds the dialog from a compiled resource
 * layout, fills its controls from the settings and content, and runs a nested main loop until Run,
 * Exit, Escape or closing the window ends it. GtkSetupDialog looks up widgets by their layout id,
 * and it is also the SetupDialogDriver that tests use to operate those widgets. Every way out goes
 * through finish, which records the result once, reads the controls on Run, hides the window and
 * quits the loop. Only after the loop returns does the entry point copy the choices out and
 * destroy the widgets.
 */
#include "app/setup/SetupDialogModule.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

// From the compiled GResource of the dialog's layout.
extern "C" void kelmar_setup_register_resource(void);

namespace kelmar {

namespace {

// Keeps no widget pointers of its own: each call fetches its widget from the builder by id, so an
// instance is usable only while the builder is alive. The public result, chosen and finished
// fields are state shared with finish and the signal handlers.
class GtkSetupDialog final : public SetupDialogDriver {
public:
    explicit GtkSetupDialog(GtkBuilder* builder) : builder_(builder) {}

    template <class T>
    T* widget(const char* id) const {
        // The caller must pick a T that matches what the layout declares under id; an id the
        // layout lacks yields null.
        return reinterpret_cast<T*>(gtk_builder_get_object(builder_, id));
    }
    GtkWindow* window() const { return widget<GtkWindow>("dialog"); }

    void selectDisplay(int index) override { gtk_combo_box_set_active(widget<GtkComboBox>("displayList"), index); }
    void selectSoundDriver(int index) override { gtk_combo_box_set_active(widget<GtkComboBox>("soundList"), index); }
    void setDisplayAutodetect(bool on) override { setCheck("displayAutodetect", on); }
    void setFullscreen(bool on) override { setCheck("fullscreen", on); }
    void setSoundAutodetect(bool on) override { setCheck("soundAutodetect", on); }
    void setNoSound(bool on) override { setCheck("noSound", on); }
    void selectMultisample(int samples) override {
        // Selects the entry whose id is the count written as text, so 4 selects the entry with id
        // "4". The entry point checks afterwards whether any row became active.
        gtk_combo_box_set_active_id(widget<GtkComboBox>("multisample"), std::to_string(samples).c_str());
    }
    int displayCount() const override {
        // A null iterator asks for the number of rows at the model's top level, one per display
        // entry.
        return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(widget<GtkComboBox>("displayList")), nullptr);
    }
    std::string infoText() const override {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(widget<GtkTextView>("infoText"));
        GtkTextIter begin, end;
        gtk_text_buffer_get_bounds(buffer, &begin, &end);
        // The returned copy belongs to the caller, so it is copied into a std::string and then
        // freed.
        gchar* text = gtk_text_buffer_get_text(buffer, &begin, &end, FALSE);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }
    void clickRun() override { gtk_button_clicked(widget<GtkButton>("run")); }
    void clickExit() override { gtk_button_clicked(widget<GtkButton>("exit")); }
    void pressEscape() override {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // The event releases its window reference when it is freed, so a reference is taken here
        // first. Dispatching through gtk_main_do_event delivers the event to the window's
        // key-press-event handler, as a real key press would be.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window()))));
        event->key.keyval = GDK_KEY_Escape;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    void closeWindow() override {
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        // Goes through the window's delete-event handler, the same path the window manager's close
        // button takes.
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window()))));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    bool checked(const char* id) const {
        return gtk_toggle_button_get_active(widget<GtkToggleButton>(id)) != FALSE;
    }
    SetupChoices choices() const {
        SetupChoices c;
        // gtk_combo_box_get_active gives -1 when no row is active, which matches SetupChoices'
        // "nothing selected".
        c.displaySelection = gtk_combo_box_get_active(widget<GtkComboBox>("displayList"));
        c.autodetectDisplay = checked("displayAutodetect");
        c.fullscreen = checked("fullscreen");
        c.soundSelection = gtk_combo_box_get_active(widget<GtkComboBox>("soundList"));
        c.autodetectSound = checked("soundAutodetect");
        c.noSound = checked("noSound");
        const gchar* samples = gtk_combo_box_get_active_id(widget<GtkComboBox>("multisample"));
        // The active id is the count as text, so "8" becomes 8; with no active row the count falls
        // back to 0, Automatic.
        c.multisample = samples ? std::atoi(samples) : 0;
        return c;
    }

    // Set by finish. It stays Exit unless Run ends the dialog.
    SetupResult result = SetupResult::Exit;
    SetupChoices chosen;
    bool finished = false;

private:
    void setCheck(const char* id, bool on) { gtk_toggle_button_set_active(widget<GtkToggleButton>(id), on); }
    GtkBuilder* builder_;
};

void fillList(GtkComboBoxText* list, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) gtk_combo_box_text_append_text(list, entry.c_str());
    // Selecting the first entry means a non-empty list never starts with nothing selected; an
    // empty list stays at -1.
    if (!entries.empty()) gtk_combo_box_set_active(GTK_COMBO_BOX(list), 0);
}

// Ends the dialog once; Run reads the controls before they go away.
void finish(GtkSetupDialog& dialog, SetupResult result) {
    // Later calls return here, so the first way out decides the result and gtk_main_quit runs only
    // once per dialog.
    if (dialog.finished) return;
    dialog.finished = true;
    dialog.result = result;
    if (result == SetupResult::Run) dialog.chosen = dialog.choices();
    // Hiding takes the window off screen at once; it is destroyed only after gtk_main returns in
    // the entry point.
    gtk_widget_hide(GTK_WIDGET(dialog.window()));
    gtk_main_quit();
}

}  // namespace

}  // namespace kelmar

using namespace kelmar;

// Exported with C linkage and default visibility so the loader can find it by the name in
// kSetupDialogEntryPoint. The static_assert at the end keeps its type equal to ShowSetupDialog.
extern "C" __attribute__((visibility("default"))) SetupResult kelmar_show_setup_dialog(
    const Settings& settings, const SetupDialogContent& content,
    const std::function<void(SetupDialogDriver&)>& whenShown, SetupChoices& chosen) {
    // Number parsing in loaders must not depend on the user's locale.
    static const bool prepared = [] {
        gtk_disable_setlocale();
        // Must come before the layout is loaded from its resource path below. The function-local
        // static runs this block on the first call only, even when the dialog is shown again.
        kelmar_setup_register_resource();
        return true;
    }();
    static_cast<void>(prepared);
    // gtk_init_check reports failure instead of ending the process, so a missing display turns
    // into Unavailable.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("kelmar: the setup dialog cannot be shown (no display server); running with the current settings\n",
                   stderr);
        return SetupResult::Unavailable;
    }

    GtkBuilder* builder = gtk_builder_new_from_resource("/kelmar/setup/SetupDialog.ui");
    GtkSetupDialog dialog(builder);
    GtkWindow* window = dialog.window();
    // An empty title falls back to the program's name.
    gtk_window_set_title(window, settings.title.empty() ? "kelmar" : settings.title.c_str());

    GtkTextView* info = dialog.widget<GtkTextView>("infoText");
    // Passing the size rather than -1 takes the whole string, even if it holds null bytes.
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(info), content.infoText.data(),
                             static_cast<gint>(content.infoText.size()));
    // Both autodetect boxes start ticked whatever the settings say; full screen and anti-aliasing
    // start from the settings.
    gtk_toggle_button_set_active(dialog.widget<GtkToggleButton>("displayAutodetect"), TRUE);
    gtk_toggle_button_set_active(dialog.widget<GtkToggleButton>("fullscreen"), settings.fullscreen);
    // A count the list does not have (none given) shows as Automatic.
    dialog.selectMultisample(settings.multisample);
    if (gtk_combo_box_get_active(dialog.widget<GtkComboBox>("multisample")) < 0) dialog.selectMultisample(0);
    gtk_toggle_button_set_active(dialog.widget<GtkToggleButton>("soundAutodetect"), TRUE);
    fillList(dialog.widget<GtkComboBoxText>("displayList"), content.displays);
    fillList(dialog.widget<GtkComboBoxText>("soundList"), content.soundDrivers);

    // The handlers receive the address of the local dialog, which lives until this function
    // returns; the window and its buttons are destroyed before that.
    g_signal_connect(dialog.widget<GtkButton>("run"), "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         finish(*static_cast<GtkSetupDialog*>(data), SetupResult::Run);
                     }),
                     &dialog);
    g_signal_connect(dialog.widget<GtkButton>("exit"), "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         finish(*static_cast<GtkSetupDialog*>(data), SetupResult::Exit);
                     }),
                     &dialog);
    // Returning TRUE keeps the default handler from destroying the window, which is left for
    // finish to hide and for the cleanup below to destroy.
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         finish(*static_cast<GtkSetupDialog*>(data), SetupResult::Exit);
                         return TRUE;
                     }),
                     &dialog);

    // Escape leaves the dialog as Exit does, as it leaves any dialog.
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) -> gboolean {
                         // Any other key returns FALSE, so it still reaches the focused control.
                         if (key->keyval != GDK_KEY_Escape) return FALSE;
                         finish(*static_cast<GtkSetupDialog*>(data), SetupResult::Exit);
                         return TRUE;
                     }),
                     &dialog);

    gtk_widget_show(GTK_WIDGET(window));

    // Bundles both pointers for the idle callback. It lives on this stack frame, and the callback
    // runs inside gtk_main below, before the frame ends.
    struct Pending {
        const std::function<void(SetupDialogDriver&)>* whenShown;
        GtkSetupDialog* dialog;
    } pending{&whenShown, &dialog};
    if (whenShown) {
        // The idle callback runs once the loop has nothing else to do after showing the window.
        // Calls such as clickRun made from it end the loop through finish.
        g_idle_add(+[](gpointer data) -> gboolean {
            auto& p = *static_cast<Pending*>(data);
            (*p.whenShown)(*p.dialog);
            return G_SOURCE_REMOVE;
        },
                   &pending);
    }
    gtk_main();
    // Copied only on Run; on Exit or Escape the caller's `chosen` is left as it was.
    if (dialog.result == SetupResult::Run) chosen = dialog.chosen;

    // The window goes before the builder is released. The pending-events loop then lets GTK finish
    // processing the destruction before control returns to the player.
    gtk_widget_destroy(GTK_WIDGET(window));
    g_object_unref(builder);
    while (gtk_events_pending()) gtk_main_iteration();
    return dialog.result;
}

// The player calls the entry point through this type.
static_assert(std::is_same_v<decltype(&kelmar_show_setup_dialog), ShowSetupDialog>);
