// The options form's state and rules, as the page sees them. Every text, default and rule comes
// from the engine (its tables and functions, through the wasm binding) or from the desktop's form
// definition (captions, groups, enabled states: form_captions.js, generated from its .ui file);
// this module only keeps the current state and hands it over. The view (app.js) draws it and
// reports what the user did.
import captions from './form_captions.js';

const STORE_PREFIX = 'QuelmRandomizer/Settings/';

// Saved settings: one localStorage entry per setting name, as the desktop keeps one value each.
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
    this.checks = this.settings.map((s) => s.defaultState);
    this.difficultyIndex = 1;
    this.randomModeIndex = 0;
    this.seedText = '';
  }

  // The boxes in settings-table order, with what the view needs to draw each one.
  boxes() {
    return this.settings.map((s, k) => {
      const control = captions[s.name] || {};
      return {
        index: k,
        id: `opt-${k + 1}`,
        name: s.name,
        label: control.text || s.name,
        group: this.caption(control.group),
        toolTip: s.toolTip,
        tristate: Boolean(s.tristate),
        enabled: control.enabled !== false,
      };
    });
  }

  // A control's caption on the desktop form (a label's text or a group's title).
  caption(name) {
    const control = captions[name] || {};
    return control.title || control.text || '';
  }

  toolTip(controlId) {
    return this.tables.toolTips[String(controlId)] || '';
  }

  // A box's state as the desktop's check box would take it: counted unsigned, clamped to the
  // highest state the box has.
  setCheck(k, state) {
    const highest = this.settings[k].tristate ? 2 : 1;
    let wanted = state >>> 0;
    if (wanted > highest) wanted = highest;
    this.checks[k] = wanted;
  }

  // A click or Space: off -> on -> (third state, where the box has one) -> off.
  nextCheckState(k) {
    const highest = this.settings[k].tristate ? 2 : 1;
    this.checks[k] = this.checks[k] >= highest ? 0 : this.checks[k] + 1;
    return this.checks[k];
  }

  setDifficulty(index) {
    const last = this.tables.difficultyNames.length - 1;
    this.difficultyIndex = Math.min(Math.max(Math.trunc(index), 0), last);
  }

  difficultyLabel() {
    return this.tables.difficultyNames[this.difficultyIndex];
  }

  // -1 (no selection) for an index outside the list, as the combo box takes it.
  setRandomMode(index) {
    const count = this.tables.randomModeNames.length;
    this.randomModeIndex = index >= 0 && index < count ? index : -1;
  }

  setSeed(text) {
    this.seedText = text;
  }

  seedIndication() {
    return this.engine.seedIndication(this.seedText);
  }

  runOptions() {
    return {
      seedText: this.seedText,
      difficultyIndex: this.difficultyIndex,
      randomModeIndex: this.randomModeIndex,
      checks: [...this.checks],
    };
  }

  // Enter Code: an accepted code sets the whole form and asks for a run; a refused one changes
  // nothing. Returns { accepted, message } with the message the user sees when refused.
  applyCode(text) {
    const code = this.engine.parseCode(text);
    if (!code) return { accepted: false, message: this.texts.codeFailed };
    this.seedText = code.seedText;
    this.setDifficulty(code.difficultyIndex);
    this.setRandomMode(code.randomModeIndex);
    code.checks.forEach((state, k) => this.setCheck(k, state));
    return { accepted: true, message: this.texts.codeOk };
  }

  load() {
    this.settings.forEach((s, k) => this.setCheck(k, this.store.readInt(s.name, s.defaultState)));
    this.setRandomMode(this.store.readInt(this.tables.randTypeSetting, 0));
    this.setDifficulty(this.store.readInt(this.tables.difficultySetting, 1));
  }

  save() {
    this.settings.forEach((s, k) => this.store.writeInt(s.name, this.checks[k]));
    this.store.writeInt(this.tables.randTypeSetting, this.randomModeIndex);
    this.store.writeInt(this.tables.difficultySetting, this.difficultyIndex);
  }
}
