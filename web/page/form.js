// The options form as the page sees it. Every text, default and rule comes from the engine's
// settings table and the C++ form model (through the wasm binding): the state lives in that model,
// and this module hands the view's edits to it and reads back what to draw. The page's view draws
// it and reports what the user did.

const STORE_PREFIX = 'QuelmRandomizer/Settings/';

// Saved settings: one localStorage entry per setting name, as the desktop keeps one value each.
// The form model reads and writes them through readInt and writeInt.
export class SettingsStore {
  constructor(storage) {
    this.storage = storage;
  }
  readInt(name, fallback) {
    let text = null;
    try {
      text = this.storage.getItem(STORE_PREFIX + name);
    } catch {
      return fallback;  // storage refused (private mode): first-start defaults
    }
    if (text === null || !/^-?\d+$/.test(text)) return fallback;
    return Number(text);
  }
  writeInt(name, value) {
    try {
      this.storage.setItem(STORE_PREFIX + name, String(value));
    } catch {
      // Nothing to do: the settings simply are not kept.
    }
  }
}

export class FormModel {
  constructor(engine, store) {
    this.engine = engine;
    this.store = store;
    const tables = engine.tables();
    this.tables = tables;
    this.texts = tables.texts;
    this.settings = tables.settings;
    this.model = new engine.FormModel();
  }

  // The state the view draws, as the model holds it.
  get checks() {
    return this.model.checks();
  }
  get difficultyIndex() {
    return this.model.difficulty();
  }
  get randomModeIndex() {
    return this.model.randomMode();
  }
  get seedText() {
    return this.model.seedText();
  }

  // The boxes in settings-table order, with what the view needs to draw each one.
  boxes() {
    return this.settings.map((s, k) => ({
      index: k,
      id: `opt-${k + 1}`,
      name: s.name,
      label: s.label,
      group: s.group,
      toolTip: s.toolTip,
      tristate: Boolean(s.tristate),
      enabled: Boolean(s.enabled),
    }));
  }

  // A control's caption on the desktop form (a label's text or a group's title).
  caption(name) {
    return this.tables.captions[name] || '';
  }

  toolTip(controlId) {
    return this.tables.toolTips[String(controlId)] || '';
  }

  // A click or Space: the box's next state (off -> on -> third state, where the box has one).
  nextCheckState(k) {
    return this.model.clickBox(k);
  }

  setDifficulty(position) {
    this.model.setDifficulty(position);
  }

  difficultyLabel() {
    return this.model.difficultyLabel();
  }

  setRandomMode(index) {
    this.model.setRandomMode(index);
  }

  setSeed(text) {
    this.model.setSeedText(text);
  }

  seedIndication() {
    return this.model.seedIndication();
  }

  runOptions() {
    return this.model.runOptions();
  }

  // Enter Code: an accepted code sets the whole form and asks for a run; a refused one changes
  // nothing. Returns { accepted, message } with the message the user sees.
  applyCode(text) {
    const accepted = this.model.putCode(text);
    return { accepted, message: accepted ? this.texts.codeOk : this.engine.codeRefusal(text) };
  }

  // A settings link's "<difficulty>-<mode>-<digits>": the options set and the seed emptied, so each
  // run draws a fresh one; a refused text changes nothing. Returns whether it was taken.
  applySettings(text) {
    return this.model.putSettings(text);
  }

  load() {
    this.model.loadSettings(this.store);
  }

  save() {
    this.model.saveSettings(this.store);
  }
}
