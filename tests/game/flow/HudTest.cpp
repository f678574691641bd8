/*
 * Checks the screens around a run: the overlay with balance, timer and flying coins, the settings
 * toggles and the nickname field. Each group builds its small piece of the scene in code, with
 * objects kept inactive while their fields and handlers are wired, since set-up reads those on
 * activation. HudTest supplies the world, the player record and the frame stepping, and the
 * derived fixtures add their own objects after calling its SetUp. Input goes through the real
 * controls, and results are read from labels, the preferences store, the analytics client and the
 * process-wide haptics, sound and music switches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Music.h"
#include "engine/audio/Sound.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/FollowCameraRig.h"
#include "fixtures/GameServices.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/PlayerNicknameManager.h"
#include "game/flow/SemiStaticElementsManager.h"
#include "game/flow/SettingsMenu.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/worm/SplineFollowCamera.h"

namespace burrow::game {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

// A fresh preferences store and analytics client per test, types registered for the UI's named handlers.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    // This switch belongs to the process, not to the world, so it is set here and again in
    // TearDown. Otherwise a test that turns vibration off would change the ones after it.
    engine::Haptics::SetHapticsActive(true);
    // The screen size is shared by the whole process too, and the coin tests compare positions in
    // screen pixels.
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    record = &PlayerData::Ensure();
    engine::UiSystem::Of(world);  // lays the canvases out every frame, as in the game
  }
  void TearDown() override { engine::Haptics::SetHapticsActive(true); }
  void Run(float seconds) {
    // Adding a half rounds to the nearest whole frame, so a product that lands just under a whole
    // number loses no frame. For example, 0.12 s gives 7.2 + 0.5, cut to 7 frames, and 1.2 s gives
    // 72.
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(kFrame);
  }
  engine::RectTransform& MakeRect(const char* name, engine::Transform* parent) {
    return *world.CreateObject(name, parent).AddComponent<engine::RectTransform>();
  }
  engine::Canvas& MakeCanvas(const char* name) {
    engine::GameObject& object = world.CreateObject(name);
    object.AddComponent<engine::RectTransform>();
    return *object.AddComponent<engine::Canvas>();
  }
  engine::AnalyticsClient& Client() { return engine::AnalyticsClient::Instance(); }
  // The fallback -1 means the key was never written, which keeps it apart from a stored 0 (off) or
  // 1 (on).
  int StoredInt(const char* key) { return engine::Preferences::Instance().GetInt(key, -1); }

  fixtures::GameServices services;
  engine::World world;
  PlayerData* record = nullptr;
};

// ---- the overlay --------------------------------------------------------------------------------------------

// The overlay as the base scene has it: its canvas, balance, coin icon in the top-right corner and timer, plus
// the run tracker and its follow camera, which place flying coins on screen.
class OverlayTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    const fixtures::FollowCameraRig rig = fixtures::FollowCameraRig::BuildInactive(world);
    camera = rig.camera;
    follow = rig.follow;
    rig.root->SetActive(true);
    follow->StopFollow();  // no worm here: the rig stays where it was put
    // A coin's starting point is the spawning object's position projected to the screen, so the
    // tracker needs this camera before any coin is spawned.
    world.CreateObject("TrackManager").AddComponent<TrackManager>()->mainCamera = follow;
  }
  SemiStaticElementsManager& MakeOverlay() {
    engine::GameObject& object = world.CreateObject("Overlay");
    // Kept inactive until every field is set: the overlay writes the stored balance into its label
    // as it becomes active.
    object.SetActive(false);
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>();
    auto* overlay = object.AddComponent<SemiStaticElementsManager>();
    overlay->pointsAmountText = MakeRect("Points", &object.GetTransform()).GetGameObject().AddComponent<engine::Label>();
    engine::RectTransform& icon = MakeRect("CoinTotal", &object.GetTransform());
    // Both anchors sit in the parent's top-right corner, so the negative offset puts the icon 120
    // units in from the right edge and 120 down from the top.
    icon.anchorMin = icon.anchorMax = Vec2(1.f, 1.f);
    icon.anchoredPosition = Vec2(-120.f, -120.f);
    overlay->CoinTotalImage = &icon;
    overlay->TimerText = MakeRect("Timer", &object.GetTransform()).GetGameObject().AddComponent<engine::Label>();
    overlay->CoinEffect = fixtures::CodeTemplate::Make("Coin", [](engine::World& w, engine::GameObject& root) {
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::Image>();
      (void)w;
    });
    object.SetActive(true);
    return *overlay;
  }
  // Coins are found as direct children of the overlay that carry the template's name, "Coin".
  // Renaming the template or parenting coins elsewhere would make this count zero.
  size_t CoinCount(SemiStaticElementsManager& overlay) {
    size_t coins = 0;
    for (engine::Transform* child : overlay.GetTransform().Children())
      if (child->GetGameObject().Name() == "Coin") ++coins;
    return coins;
  }
  engine::GameObject* FirstCoin(SemiStaticElementsManager& overlay) {
    for (engine::Transform* child : overlay.GetTransform().Children())
      if (child->GetGameObject().Name() == "Coin") return &child->GetGameObject();
    return nullptr;
  }

  SplineFollowCamera* follow = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(OverlayTest, ShowsTheStoredBalanceAtCreationAndWhenAskedAgain) {
  record->SetEarnedPoints(1250);
  SemiStaticElementsManager& overlay = MakeOverlay();
  EXPECT_EQ(SemiStaticElementsManager::Instance(), &overlay);
  EXPECT_EQ(overlay.pointsAmountText->Text(), "1250");

  // The record changes without telling the overlay, so whoever adds points has to call
  // UpdateCoinsAmount as well.
  record->AddPoints(30);
  EXPECT_EQ(overlay.pointsAmountText->Text(), "1250") << "the label is refreshed on request, not by itself";
  overlay.UpdateCoinsAmount();
  EXPECT_EQ(overlay.pointsAmountText->Text(), "1280");
  record->SetEarnedPoints(-40);
  overlay.UpdateCoinsAmount();
  EXPECT_EQ(overlay.pointsAmountText->Text(), "-40") << "a negative balance is shown as it is";

  EXPECT_TRUE(overlay.IsActive());
  overlay.HideCanvas();
  EXPECT_FALSE(overlay.IsActive());
  overlay.ShowCanvas();
  EXPECT_TRUE(overlay.IsActive());
}

TEST_F(OverlayTest, TimerShowsMinutesAndTwoDigitSeconds) {
  SemiStaticElementsManager& overlay = MakeOverlay();
  const struct {
    int seconds;
    const char* shown;
  } cases[] = {{0, "0:00"}, {5, "0:05"}, {59, "0:59"}, {60, "1:00"}, {75, "1:15"}, {600, "10:00"}, {3599, "59:59"}};
  // Minutes are not padded and seconds always take two digits: 75 is 1 * 60 + 15 and shows "1:15",
  // while 5 shows "0:05". The pair 59 and 60 checks the carry into minutes.
  for (const auto& c : cases) {
    overlay.SetTime(c.seconds);
    EXPECT_EQ(overlay.TimerText->Text(), c.shown) << c.seconds;
  }
}

TEST_F(OverlayTest, ACoinStartsWhereTheObjectIsOnScreenGrowsAndLandsOnTheBalanceIcon) {
  SemiStaticElementsManager& overlay = MakeOverlay();
  engine::GameObject& block = world.CreateObject("Block");
  block.GetTransform().SetPosition(Vec3(1.f, 1.f, 20.f));
  const Vec3 onScreen = camera->WorldToScreenPoint(block.GetTransform().Position());
  // A point behind the camera would still give x and y values, but they would not be a place where
  // the block can be seen.
  ASSERT_GT(onScreen.z, 0.f) << "the block must be in front of the camera";
  const Vec2 icon = overlay.CoinTotalImage->PivotScreenPosition();

  int landed = 0;
  overlay.SpawnCoin(block.GetTransform(), [&] { ++landed; });
  engine::GameObject* coin = FirstCoin(overlay);
  ASSERT_NE(coin, nullptr);
  // The raw pointer dangles once the coin lands and is removed. This reference turns null instead,
  // so it is the one to ask afterwards.
  engine::ObjectRef coinRef(coin);
  EXPECT_NEAR(coin->GetTransform().Position().x, onScreen.x, 0.5f);
  EXPECT_NEAR(coin->GetTransform().Position().y, onScreen.y, 0.5f);
  // The coin starts at scale zero and grows to full size during the first tenth of its flight.
  EXPECT_FLOAT_EQ(coin->GetTransform().LocalScale().x, 0.f);

  // This runs 7 frames, about 0.117 s, while growing takes at most 0.1 s.
  Run(0.12f);  // past the grow time (a tenth of at most 1 s), well before landing
  EXPECT_FLOAT_EQ(coin->GetTransform().LocalScale().x, 1.f);
  EXPECT_EQ(landed, 0);
  const Vec3 midway = coin->GetTransform().Position();
  EXPECT_GT(glm::distance(Vec2(midway), Vec2(onScreen)), 0.f) << "the canvas layout must not pin the coin back";

  // Together with the frames above this makes about 1.117 s, more than the longest flight of 1 s.
  Run(1.f);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(coinRef.Get(), nullptr) << "a landed coin is removed";
  EXPECT_EQ(CoinCount(overlay), 0u);
  // Where it landed: one more coin, stopped just before removal by reading it in its last frame.
  overlay.SpawnCoin(block.GetTransform());
  coin = FirstCoin(overlay);
  ASSERT_NE(coin, nullptr);
  coinRef = engine::ObjectRef(coin);
  Vec2 lastSeen{0.f};
  // The position is read before each frame and only while the coin exists, so the last value kept
  // is from just before the frame that removed it. The limit of 90 frames, 1.5 s, makes a coin
  // that never lands fail the check below instead of looping forever.
  for (int frame = 0; frame < 90 && coinRef.Get(); ++frame) {
    lastSeen = Vec2(coin->GetTransform().Position());
    world.RunFrame(kFrame);
  }
  EXPECT_EQ(coinRef.Get(), nullptr) << "a coin without a completion still flies and goes";
  // The last reading is one frame short of the landing, so the coin is only near the icon; the 25
  // pixels allow for that final step.
  EXPECT_NEAR(lastSeen.x, icon.x, 25.f);
  EXPECT_NEAR(lastSeen.y, icon.y, 25.f);
}

TEST_F(OverlayTest, TenCoinsSpawnedTogetherLandAtTheirOwnTimesEachCompletingOnce) {
  SemiStaticElementsManager& overlay = MakeOverlay();
  engine::GameObject& chest = world.CreateObject("Chest");
  chest.GetTransform().SetPosition(Vec3(0.f, 0.f, 15.f));
  // A fixed seed makes the drawn flight times the same on every run, so the check on their spread
  // does not depend on luck.
  engine::Random::Seed(7);

  constexpr int kCoins = 10;
  std::vector<int> completions(kCoins, 0);
  // A coin that never lands keeps -1 and fails the lower bound below.
  std::vector<double> landedAt(kCoins, -1.0);
  const double start = world.Time();
  for (int i = 0; i < kCoins; ++i)
    overlay.SpawnCoin(chest.GetTransform(), [&, i] {
      // Counting per index rather than in one total shows a coin that completes twice while
      // another does not complete at all.
      ++completions[i];
      landedAt[i] = world.Time() - start;
    });
  EXPECT_EQ(CoinCount(overlay), static_cast<size_t>(kCoins));

  Run(1.2f);
  EXPECT_EQ(completions, std::vector<int>(kCoins, 1));
  for (double t : landedAt) {
    // Flights last between 0.9 and 1.0 s. Landing is noticed only when a frame runs, so the upper
    // bound allows one frame more, and 1e-4 covers rounding.
    EXPECT_GE(t, 0.9 - 1e-4);
    EXPECT_LE(t, 1.0 + kFrame + 1e-4);
  }
  std::sort(landedAt.begin(), landedAt.end());
  // If all coins shared one flight time they would land in the same frame and the difference would
  // be zero.
  EXPECT_GT(landedAt.back() - landedAt.front(), kFrame) << "flight times are drawn per coin";
  EXPECT_EQ(CoinCount(overlay), 0u);
}

// ---- settings -----------------------------------------------------------------------------------------------

// The menu and the settings screen, the toggle's change bound to ToggleVibrations as in scene data.
class SettingsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::Canvas& menuCanvas = MakeCanvas("MainMenu");
    menu = menuCanvas.GetGameObject().AddComponent<MainMenuState>();
    settingsCanvas = &MakeCanvas("Settings");
    engine::GameObject& screen = settingsCanvas->GetGameObject();
    // The screen is hidden before SettingsMenu is added, so its set-up waits until the settings
    // are first opened, by which time the fields and the handler below are in place.
    screen.SetActive(false);
    engine::GameObject& switchObject = MakeRect("Vibration", &screen.GetTransform()).GetGameObject();
    toggle = switchObject.AddComponent<engine::Toggle>();
    settings = screen.AddComponent<SettingsMenu>();
    settings->vibrationToggle = &switchObject;
    settings->mainMenuCanvas = &menuCanvas;
    settings->settingsCanvas = settingsCanvas;
    menu->mainCanvas = &menuCanvas;
    menu->settingsCanvas = settingsCanvas;
    // The handler is bound by name, so it is found through the types registered in HudTest::SetUp.
    // Renaming ToggleVibrations without changing this string breaks the binding.
    toggle->onValueChanged.push_back(engine::UiHandler{engine::Ref<engine::Behaviour>(settings), "ToggleVibrations"});
  }
  // The menu's settings control, then a frame so the screen runs its set-up.
  void OpenSettings() {
    menu->GoToSettings();
    world.RunFrame(kFrame);
  }
  // Sent or still queued: the report is not asked to go out at once.
  std::vector<engine::AnalyticsRecord> ToggleReports() {
    std::vector<engine::AnalyticsRecord> reports;
    for (const auto& e : Client().SentEvents())
      if (e.name == "vibration_toggled") reports.push_back(e);
    // An event may sit in either list, so both are searched; a report still waiting in the queue
    // counts as made.
    for (const auto& e : Client().Queued())
      if (e.name == "vibration_toggled") reports.push_back(e);
    return reports;
  }

  MainMenuState* menu = nullptr;
  engine::Canvas* settingsCanvas = nullptr;
  engine::Toggle* toggle = nullptr;
  SettingsMenu* settings = nullptr;
};

TEST_F(SettingsTest, TurningVibrationOffStoresItSwitchesHapticsOffAndReportsTheRunsPlayed) {
  record->SetLevelsCount(4);
  OpenSettings();
  ASSERT_TRUE(toggle->IsOn());
  EXPECT_TRUE(ToggleReports().empty()) << "a toggle already in the stored position reports nothing";

  toggle->OnPointerClick();
  EXPECT_EQ(StoredInt("IsVibrationActive"), 0);
  EXPECT_FALSE(engine::Haptics::HapticsActive());
  ASSERT_EQ(ToggleReports().size(), 1u);
  // The parameter is the levels count put in the record at the top of the test, not a count of
  // toggles.
  EXPECT_EQ(ToggleReports()[0].params, (engine::AnalyticsParams{{"LevelsCount", 4}}));

  toggle->OnPointerClick();
  EXPECT_EQ(StoredInt("IsVibrationActive"), 1);
  EXPECT_TRUE(engine::Haptics::HapticsActive());
  // Turning vibration back on is reported as well, so the total rises from one to two.
  EXPECT_EQ(ToggleReports().size(), 2u);
}

TEST_F(SettingsTest, AfterARestartTheToggleShowsTheStoredSwitch) {
  record->SetIsVibrationActive(false);  // left off in an earlier run
  // The stored switch and the live one disagree at this point. Opening the settings brings them
  // together: set-up moves the toggle to off, the change runs ToggleVibrations, and that switches
  // haptics off.
  ASSERT_TRUE(engine::Haptics::HapticsActive()) << "every process starts with haptics on";
  OpenSettings();
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(StoredInt("IsVibrationActive"), 0);
  EXPECT_FALSE(engine::Haptics::HapticsActive()) << "setting the toggle counts as a change, so haptics follow it";
}

TEST_F(SettingsTest, BackToTheMenuLetsTouchesStartTheRunAgain) {
  OpenSettings();
  ASSERT_TRUE(menu->isSettingsMenuActive);
  // The menu component sits on the main canvas's own object, so hiding that canvas for the
  // settings makes the menu inactive too.
  ASSERT_FALSE(menu->GetGameObject().ActiveSelf());

  settings->GoToMainMenu();
  EXPECT_FALSE(menu->isSettingsMenuActive);
  EXPECT_FALSE(settingsCanvas->GetGameObject().ActiveSelf());
  EXPECT_TRUE(menu->GetGameObject().ActiveSelf());
}

// The Sound and Music rows next to Vibration, bound to their handlers as in scene data.
class SoundSettingsTest : public SettingsTest {
 protected:
  // The base SetUp leaves the settings screen inactive, so these rows can still be added and wired
  // before the screen's set-up reads them.
  void SetUp() override {
    SettingsTest::SetUp();
    sound = AddSwitch("Sound", settings->soundToggle, "ToggleSound");
    music = AddSwitch("Music", settings->musicToggle, "ToggleMusic");
  }
  // The field is taken by reference, so one helper fills either soundToggle or musicToggle. It
  // holds the row's object, not the toggle component.
  engine::Toggle* AddSwitch(const char* name, engine::ObjectRef& field, const char* handler) {
    engine::GameObject& object = MakeRect(name, &settingsCanvas->GetTransform()).GetGameObject();
    auto* control = object.AddComponent<engine::Toggle>();
    // The starting position is written before the handler is attached, so it cannot count as a
    // change made by the player.
    control->isOn = true;
    control->onValueChanged.push_back(engine::UiHandler{engine::Ref<engine::Behaviour>(settings), handler});
    field = &object;
    return control;
  }

  fixtures::RecordedAudio audio;
  engine::Toggle* sound = nullptr;
  engine::Toggle* music = nullptr;
};

TEST_F(SoundSettingsTest, EachToggleStoresItsSwitchAtOnceAndTheGameHearsIt) {
  OpenSettings();
  ASSERT_TRUE(sound->IsOn());
  ASSERT_TRUE(music->IsOn());

  music->OnPointerClick();
  EXPECT_EQ(StoredInt("IsMusicActive"), 0);
  EXPECT_FALSE(engine::Music::MusicActive());
  EXPECT_TRUE(engine::Sound::SoundActive());

  sound->OnPointerClick();
  EXPECT_EQ(StoredInt("IsSoundActive"), 0);
  EXPECT_FALSE(engine::Sound::SoundActive());
  // The first "Click" comes from the music toggle and the second from the sound toggle. A toggle
  // therefore plays its click before its handler switches sound off.
  EXPECT_EQ(audio->SoundNames(), (std::vector<std::string>{"Click", "Click"}))
      << "the click that turns sound off is still heard; later ones are not";
  sound->OnPointerClick();
  EXPECT_EQ(StoredInt("IsSoundActive"), 1);
  EXPECT_TRUE(engine::Sound::SoundActive());
  // Still the fallback, so neither opening the screen nor using the other two toggles wrote this
  // key.
  EXPECT_EQ(StoredInt("IsVibrationActive"), -1) << "the vibration key is not touched";
}

TEST_F(SoundSettingsTest, StoredSwitchesHoldFromStartUpAndTheTogglesShowThem) {
  record->SetIsSoundActive(false);
  record->SetIsMusicActive(false);
  engine::Audio::Reset();  // a new process: both on until the game says otherwise
  ASSERT_TRUE(engine::Sound::SoundActive());
  // The object is active, so adding the manager runs its start-up on the spot, and that copies the
  // stored switches to Sound and Music. No state list is needed for this.
  world.CreateObject("GameManager").AddComponent<GameManager>();
  EXPECT_FALSE(engine::Sound::SoundActive()) << "before anything is heard, not when settings open";
  EXPECT_FALSE(engine::Music::MusicActive());

  OpenSettings();
  // Sound and music were already off before the screen opened; here only the toggles have to catch
  // up with the store.
  EXPECT_FALSE(sound->IsOn());
  EXPECT_FALSE(music->IsOn());
}

// ---- nickname -----------------------------------------------------------------------------------------------

class NicknameTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::Canvas& canvas = MakeCanvas("Menu");
    engine::RectTransform& box = MakeRect("Name", &canvas.GetTransform());
    box.sizeDelta = Vec2(400.f, 80.f);
    engine::GameObject& object = box.GetGameObject();
    // Inactive until Open, so the nickname manager has its input field and the end-of-edit handler
    // is bound before set-up fills in the stored name.
    object.SetActive(false);
    field = object.AddComponent<engine::InputField>();
    nickname = object.AddComponent<PlayerNicknameManager>();
    nickname->inputField = field;
    field->onEndEdit.push_back(engine::UiHandler{engine::Ref<engine::Behaviour>(nickname), "OnSaveName"});
  }
  void Open() {
    field->GetGameObject().SetActive(true);
    world.RunFrame(kFrame);
  }
  // Replaces the text the way a player would: focus, delete everything, insert, confirm. Enter
  // ends the edit, which calls OnSaveName and so writes the store. The loop ends only if each
  // Backspace removes something, so it relies on Focus leaving the caret after the text.
  void Type(const std::string& text) {
    field->Focus();
    while (!field->Text().empty()) field->PressKey(engine::UiKey::Backspace);
    field->InsertText(text);
    field->PressKey(engine::UiKey::Enter);
  }
  // The fallback tells a name that was never stored from one stored as empty, which the test of
  // the empty name depends on.
  std::string Stored() { return engine::Preferences::Instance().GetString("PlayerName", "<none>"); }

  engine::InputField* field = nullptr;
  PlayerNicknameManager* nickname = nullptr;
};

TEST_F(NicknameTest, ShowsTheStoredNameAndStoresWhatWasTyped) {
  Open();
  EXPECT_EQ(field->Text(), "Player") << "the default name";
  record->SetPlayerName("Wriggler");
  // Set-up does not run a second time by itself, so it is called by hand to read the changed
  // record.
  nickname->OnStart();  // as on the next visit of a fresh screen
  EXPECT_EQ(field->Text(), "Wriggler");

  // The escaped bytes are one four-byte UTF-8 character. It has to come through whole, so cleaning
  // must not simply drop every byte outside ASCII.
  Type("Sandy \xF0\x9F\x90\x9B");
  EXPECT_EQ(Stored(), "Sandy \xF0\x9F\x90\x9B");
  Type("");
  EXPECT_EQ(Stored(), "") << "an empty name is stored as empty, not as the default";
  EXPECT_EQ(record->PlayerName(), "");
}

TEST_F(NicknameTest, BrokenOrOverlongTextNeverReachesTheStore) {
  Open();
  // Each row gives the typed bytes and what must be stored. In "Bo\tb\n" the tab and newline go,
  // leaving "Bob". In the second row \xC3 opens a two-byte sequence but "(" cannot continue it, so
  // \xC3 is dropped and "(" stays, and the lone \x80 goes too. In the last, 40 letters are cut to
  // the field's limit.
  const struct {
    const char* name;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"control characters", "Bo\tb\n", "Bob"},
      {"malformed bytes", "Ann\xC3(\x80", "Ann("},
      {"longer than the field", std::string(40, 'w'), std::string(engine::InputField::kDefaultCharacterLimit, 'w')},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Stored(), c.stored) << c.name;
  }
  // A broken name in a hand-edited preferences file is shown cleaned; saving stores the clean form.
  record->SetPlayerName("Ev\xFF" "e");
  // The byte \xFF never occurs in valid UTF-8, so the field shows "Eve". The literal above is
  // split in two because the last "e" would otherwise be read as a further hex digit of the
  // escape.
  nickname->OnStart();
  EXPECT_EQ(field->Text(), "Eve");
  // Saving takes the text from the field, not from the record, so the cleaned form replaces the
  // broken one in the store.
  nickname->OnSaveName();
  EXPECT_EQ(Stored(), "Eve");
}

}  // namespace
}  // namespace burrow::game
