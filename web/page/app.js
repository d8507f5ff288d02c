// The page's view: draws the form model, reports what the user does, opens files, starts runs in
// the engine's worker and offers the results as downloads. The rules themselves live in the form
// model and the engine.
import { loadEngine } from './engine_client.js';
import { FormModel, SettingsStore } from './form.js';
import { buildBoxes } from './option_boxes.js';
import { codeLink, readFragment, settingsLink, settingsOfCode, showCodeInAddress } from './page_links.js';
import { addToHistory, forgetRom, readHistory, readRememberedRom, rememberRom } from './page_store.js';
import { applyPatchFiles, saveBlob } from './patch_files.js';
import { drawSpoiler } from './spoiler_view.js';

const $ = (id) => document.getElementById(id);
// The run's downloads: offered together after a run, withdrawn together when it is gone.
const DOWNLOAD_IDS = ['download-rom', 'download-patch', 'download-spoiler', 'download-spoiler-json',
                      'download-spoiler-html'];
const REMEMBER_KEY = 'QuelmRandomizer/RememberRom';
// The steps from a file chosen to the code shown, as performance marks (the benchmark of the first
// result reads them; a browser's profiler shows them).
const MARKS = { fileRead: 'quelm:file-read', romOpened: 'quelm:rom-opened',
                runAnswered: 'quelm:run-answered', codeShown: 'quelm:code-shown' };

// The page's own texts (the form's and the engine's come from the binding).
const TEXTS = {
  codeBeforeRom: 'Open a ROM: this code runs as soon as it is open.',
  settingsTaken: 'Settings from the link are set, with no seed: each Randomize draws a fresh one.',
  settingsRefused: 'The link\'s settings could not be used: they must read ' +
    '<difficulty>-<mode>-<one digit per option>, as at the end of a code. The form was left as it was.',
  malformedLink: 'The link could not be read: it must end in #code=<code> or ' +
    '#settings=<difficulty>-<mode>-<digits>. The form was left as it was.',
  opening: 'Opening the ROM…',
  running: 'Randomizing…',
  applying: 'Applying the patch…',
  linkCopied: 'Link copied.',
};

// What the acceptance decision found, in words, for the ROM facts.
const VERDICT_WORDS = {
  accepted: 'a clean ROM of the game: ready to randomize',
  tooLarge: 'too large for a cartridge image (not read)',
  tooSmall: 'too small to hold a cartridge header',
  wrongRom: 'not a ROM of this game',
  japanese: 'the Japanese edition, which is not supported',
  siblingGame: 'another game of the same family, which cannot be randomized',
  alreadyRandomized: 'already randomized by this program: open the clean ROM instead',
};
// Verdicts whose file is no cartridge image of the family: its header fields mean nothing.
const NOT_A_ROM = new Set(['tooLarge', 'tooSmall', 'wrongRom']);

class Page {
  constructor(client) {
    this.client = client;
    this.form = new FormModel(client.engine, new SettingsStore(window.localStorage));
    this.form.load();
    this.romLoaded = false;
    this.romFile = null;  // the File of the ROM open now (to remember it on request)
    this.result = null;   // the last produced run
    this.urls = [];       // object URLs of the current downloads
    this.onRequest = new Map();  // download id -> what makes its file on the first click
    this.busy = false;
    this.pendingCode = false;  // a code was put in before any ROM: it runs when one opens
    this.spoilerDrawn = null;  // the result whose spoiler the view shows
    this.messagesShown = 0;    // counts showMessage calls: tells whether a step said anything
  }

  // --- Building the form ---------------------------------------------------------------------

  // The form drawn from the model, its controls wired, then shown as the model holds it.
  build() {
    this.drawTexts();
    this.drawChoices();
    this.boxes = buildBoxes(this.form, (event, k) => this.onBoxClicked(event, k));
    this.wireForm();
    this.wireResult();
    this.wireDownloads();
    this.wirePatch();
    this.wireDrop();
    window.addEventListener('hashchange', () => this.followLink());
    this.showStart();
  }

  // Titles, captions and the controls' descriptions, from the form's own texts.
  drawTexts() {
    const form = this.form;
    document.title = form.texts.appTitle;
    $('app-title').textContent = form.texts.appTitle;
    $('version-text').textContent = form.tables.versionText;
    $('info-legend').textContent = form.caption('IDC_GROUP_INFO');
    $('common-legend').textContent = form.caption('IDC_GROUP_COMMON');
    $('seed-label').textContent = form.caption('IDC_STATIC_SEED');
    $('randomize').textContent = form.caption('IDC_RANDOMIZE');
    // Tool tips: a title attribute and a visible description bound to each control.
    this.setTip($('seed'), $('seed-tip'), form.toolTip(1010));
    this.setTip($('difficulty'), $('difficulty-tip'), form.toolTip(1021));
    this.setTip($('mode'), $('mode-tip'), form.toolTip(1023));
    this.setTip($('result-code'), $('code-tip'), form.toolTip(1009));
  }

  // The random modes' list and the difficulty's range.
  drawChoices() {
    const mode = $('mode');
    this.form.tables.randomModeNames.forEach((name, i) => mode.add(new Option(name, String(i))));
    $('difficulty').max = String(this.form.tables.difficultyNames.length - 1);
  }

  // The form as the model holds it, the history and the remembered choice; then the form replaces
  // the loading note.
  showStart() {
    this.showForm();
    this.showStatus(this.form.texts.statusReady);  // the desktop's idle status
    $('result-checksum').textContent = this.form.texts.checksumLineEmpty;
    this.showHistory(readHistory(window.localStorage));
    $('remember-rom').checked = this.rememberWanted();
    $('start-note').hidden = true;
    $('form').hidden = false;
    $('form').setAttribute('aria-busy', 'false');
  }

  setTip(control, tipElement, text) {
    control.title = text;
    tipElement.textContent = text;
    if (!control.getAttribute('aria-describedby')) {
      control.setAttribute('aria-describedby', tipElement.id);
    }
  }

  // The ROM chooser, the options, Randomize and Enter Code.
  wireForm() {
    $('rom-file').addEventListener('change', (event) => {
      const file = event.target.files && event.target.files[0];
      if (file) this.openFile(file, { chosenAt: event.timeStamp });
      event.target.value = '';  // the same file chosen again opens again
    });
    $('seed').addEventListener('input', (event) => {
      this.form.setSeed(event.target.value);
      this.showSeedIndication();
    });
    $('seed').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        if (!$('randomize').disabled) this.randomize({ byKeyboard: true });
      }
    });
    $('difficulty').addEventListener('input', (event) => {
      this.form.setDifficulty(Number(event.target.value));
      $('difficulty-label').textContent = this.form.difficultyLabel();
      this.form.save();
    });
    $('mode').addEventListener('change', (event) => {
      this.form.setRandomMode(Number(event.target.value));
      this.form.save();
    });
    // A click with detail 0 came from the keyboard (Enter or Space on the button).
    $('randomize').addEventListener('click', (event) =>
      this.randomize({ byKeyboard: event.detail === 0 }));
    $('apply-code').addEventListener('click', () => this.enterCode());
    $('code-input').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.enterCode();
      }
    });
    $('remember-rom').addEventListener('change', (event) => this.setRemember(event.target.checked));
  }

  // The result's code, its links and the spoiler view.
  wireResult() {
    // A click in the code box selects it and copies it, as on the desktop.
    $('result-code').addEventListener('click', () => this.copyCode());
    $('copy-code').addEventListener('click', () => this.copyCode());
    $('copy-link').addEventListener('click', () => this.copyText(codeLink(this.result.code)));
    $('copy-settings-link').addEventListener('click', () =>
      this.copyText(settingsLink(settingsOfCode(this.result.code))));
    $('spoiler-view').addEventListener('toggle', () => this.showSpoiler());
  }

  // The run's downloads: links styled as buttons, some written on their first click.
  wireDownloads() {
    for (const id of DOWNLOAD_IDS) {
      $(id).addEventListener('click', (event) => {
        if ($(id).getAttribute('aria-disabled') === 'true') {
          event.preventDefault();
          return;
        }
        const make = this.onRequest.get(id);
        if (make) {
          event.preventDefault();
          this.onRequest.delete(id);
          make();
        }
      });
      $(id).addEventListener('keydown', (event) => {
        if (event.key === ' ') {  // a link styled as a button answers Space too
          event.preventDefault();
          $(id).click();
        }
      });
    }
  }

  // Apply a patch: enabled once both files are chosen.
  wirePatch() {
    for (const id of ['patch-rom-file', 'patch-file']) {
      $(id).addEventListener('change', () => this.showApplyPatchEnabled());
    }
    $('apply-patch').addEventListener('click', () => this.applyPatch());
  }

  wireDrop() {
    const overlay = $('drop-overlay');
    let depth = 0;
    const hasFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
    window.addEventListener('dragenter', (event) => {
      if (!hasFiles(event)) return;
      depth += 1;
      overlay.hidden = false;
    });
    window.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (depth === 0) overlay.hidden = true;
    });
    window.addEventListener('dragover', (event) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', (event) => {
      event.preventDefault();
      depth = 0;
      overlay.hidden = true;
      const files = event.dataTransfer ? event.dataTransfer.files : null;
      if (files && files.length === 1) this.openFile(files[0]);
    });
  }

  // --- Showing the model ---------------------------------------------------------------------

  showForm() {
    const form = this.form;
    $('seed').value = form.seedText;
    this.showSeedIndication();
    $('difficulty').value = String(form.difficultyIndex);
    $('difficulty-label').textContent = form.difficultyLabel();
    $('mode').selectedIndex = form.randomModeIndex;
    const checks = form.checks;
    this.boxes.forEach((input, k) => this.showBox(input, checks[k]));
  }

  showBox(input, state) {
    input.checked = state === 1;
    input.indeterminate = state === 2;
    // Said as "mixed" to assistive technology, and in words beside the box.
    if (state === 2) input.setAttribute('aria-checked', 'mixed');
    else input.removeAttribute('aria-checked');
    input.dataset.state = String(state);
    const stateText = document.getElementById(`${input.id}-state`);
    if (stateText) stateText.textContent = state === 2 ? '(always)' : '';
  }

  showSeedIndication() {
    const indication = this.form.seedIndication();
    const output = $('seed-status');
    output.textContent = indication;
    output.className = indication === 'OK' ? 'ok' : 'bad';
    $('seed').setAttribute('aria-invalid', indication === 'OK' ? 'false' : 'true');
  }

  showStatus(text) {
    $('result-status').textContent = text;
  }

  // Messages appear in the action bar, which stays on screen: a refusal is an alert (read at
  // once by screen readers), anything else a polite status.
  showMessage(text, kind = 'information') {
    this.messagesShown += 1;
    const area = $('message');
    area.hidden = false;
    area.className = `message ${kind}`;
    area.setAttribute('role', kind === 'information' ? 'status' : 'alert');
    area.setAttribute('aria-live', kind === 'information' ? 'polite' : 'assertive');
    area.textContent = text;
    if (area.getBoundingClientRect().bottom > window.innerHeight) area.scrollIntoView({ block: 'nearest' });
  }

  clearMessage() {
    const area = $('message');
    area.hidden = true;
    area.textContent = '';
  }

  setBusy(text) {
    this.busy = Boolean(text);
    const busy = $('busy');
    busy.hidden = !text;
    busy.textContent = text || '';
    $('form').setAttribute('aria-busy', String(this.busy));
    $('randomize').disabled = !this.romLoaded || this.busy;
    this.showApplyPatchEnabled();
  }

  setRomLoaded(loaded) {
    this.romLoaded = loaded;
    $('randomize').disabled = !loaded || this.busy;
  }

  showHistory(list) {
    const ol = $('seed-history');
    ol.replaceChildren();
    for (const { code, date } of list) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = codeLink(code);
      link.textContent = code;
      link.className = 'mono';
      const time = document.createElement('time');
      time.dateTime = date;
      time.textContent = new Date(date).toLocaleString();
      item.append(link, ' ', time);
      ol.append(item);
    }
    $('history-empty').hidden = list.length > 0;
  }

  // --- Links ---------------------------------------------------------------------------------

  // Applies the address's fragment: a code is entered (and runs once a ROM is open), settings
  // are set with no seed; anything else is said and changes nothing.
  async followLink() {
    const link = readFragment(window.location.hash);
    if (!link) return;
    if (link.kind === 'code') {
      if (this.result && link.text === this.result.code) return;  // the address of the last run
      await this.putCode(link.text);
    } else if (link.kind === 'settings') {
      if (!this.form.applySettings(link.text)) {
        this.showMessage(TEXTS.settingsRefused, 'refusal');
        return;
      }
      this.showForm();
      this.pendingCode = false;
      this.showMessage(TEXTS.settingsTaken);
    } else {
      this.showMessage(TEXTS.malformedLink, 'refusal');
    }
  }

  // --- What the user does --------------------------------------------------------------------

  onBoxClicked(event, k) {
    // The browser has already flipped the box; the model decides the next state (Reverse has
    // three), and the box shows it.
    const state = this.form.nextCheckState(k);
    this.showBox(event.target, state);
    this.form.save();
  }

  // The message shown until now stays until the open (or the run a code link asks for) answers
  // with its own: the action bar keeps its height meanwhile, so the page is not laid out and
  // painted again while the file is read and opened.
  async openFile(file, { remembered = false, chosenAt } = {}) {
    if (this.busy) return;
    // The worker readies its memory for this file while this thread reads it (how long it took
    // is kept for the benchmark of the first result).
    this.client.prepare(file.size)
      .then((ms) => { $('form').dataset.memoryReadyMs = ms.toFixed(1); })
      .catch(() => {});
    this.setRomLoaded(false);
    this.clearResult();
    this.romFile = null;
    $('rom-facts').hidden = true;
    const limit = this.client.engine.maxRomFileSize();
    this.setBusy(TEXTS.opening);
    // A file larger than any cartridge is not read at all; the engine judges it by its size.
    let opened;
    try {
      const buffer = file.size > limit ? new ArrayBuffer(0) : await file.arrayBuffer();
      performance.mark(MARKS.fileRead);
      opened = await this.client.open(buffer, file.size);
      performance.mark(MARKS.romOpened);
    } catch (error) {  // the file could not be read (removed, no permission)
      this.setBusy(null);
      this.showMessage(String(error.message || error), 'refusal');
      return;
    }
    this.setBusy(null);
    this.showFacts(file.name, opened.facts);
    if (!opened.accepted) {
      const text = opened.messages.length ? opened.messages[0].text : opened.facts.message;
      this.showMessage(text, 'refusal');
      if (remembered) forgetRom();  // a kept file that no longer opens is not kept
      return;
    }
    this.romFile = file;
    this.setRomLoaded(true);
    if (this.rememberWanted() && !remembered) this.keepRom(file);
    if (!this.pendingCode) {
      this.clearMessage();
      return;
    }
    this.pendingCode = false;
    const shown = this.messagesShown;
    await this.randomize({ chosenAt });
    if (this.result) this.showMessage(this.form.texts.codeOk);
    else if (this.messagesShown === shown) this.clearMessage();
  }

  showFacts(name, facts) {
    const rom = !NOT_A_ROM.has(facts.verdict);
    $('fact-file').textContent = name;
    $('fact-title').textContent = facts.title;
    $('fact-game').textContent = facts.gameName;
    $('fact-header').textContent = facts.copierHeader ? 'yes (512 bytes)' : 'no';
    $('fact-size').textContent = `${facts.imageSize} bytes`;
    $('fact-crc').textContent = facts.crc32.toString(16).padStart(8, '0');
    $('fact-verdict').textContent = VERDICT_WORDS[facts.verdict] || facts.verdict;
    $('rom-facts').dataset.verdict = facts.verdict;
    for (const element of document.querySelectorAll('#rom-facts .rom-only')) element.hidden = !rom;
    $('rom-facts').hidden = false;
  }

  clearResult() {
    this.result = null;
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls = [];
    this.onRequest.clear();
    for (const id of DOWNLOAD_IDS) {
      const link = $(id);
      link.removeAttribute('href');
      link.removeAttribute('download');
      link.setAttribute('aria-disabled', 'true');
    }
    for (const id of ['copy-code', 'copy-link', 'copy-settings-link']) $(id).disabled = true;
    $('spoiler-view').open = false;
    $('spoiler-sections').replaceChildren();
    this.spoilerDrawn = null;
  }

  offer(id, blob, name) {
    const url = URL.createObjectURL(blob);
    this.urls.push(url);
    const link = $(id);
    link.href = url;
    link.download = name;
    link.setAttribute('aria-disabled', 'false');
  }

  // A download whose file is written only when the user asks for it: the link is offered at once,
  // and its first click has the engine write the file, then follows the link as any download.
  offerOnRequest(id, produce, type, name) {
    const link = $(id);
    const result = this.result;
    link.href = '#';
    link.download = name;
    link.setAttribute('aria-disabled', 'false');
    const make = async () => {
      try {
        const contents = await produce();
        if (this.result !== result) return;  // another run or ROM since the click
        this.offer(id, contents instanceof Blob ? contents : new Blob([contents], { type }), name);
        link.click();
      } catch (error) {
        if (this.result === result) this.onRequest.set(id, make);  // a later click tries again
        this.showMessage(String(error.message || error), 'refusal');
      }
    };
    this.onRequest.set(id, make);
  }

  async randomize({ byKeyboard = false, chosenAt } = {}) {
    if (!this.romLoaded || this.busy) return;
    this.setBusy(TEXTS.running);
    this.showStatus(this.form.texts.statusBusy);
    this.clearResult();
    try {
      const result = await this.client.run(this.form.runOptions());
      performance.mark(MARKS.runAnswered);
      for (const message of result.messages) this.showMessage(message.text, 'refusal');
      $('result').hidden = false;
      if (result.produced) this.showCode(result);
      // A failed run leaves "Busy": its message has told what went wrong.
      this.showStatus(result.status);
      const form = $('form');
      // From the file chosen to the code shown, for the benchmark of the first result.
      performance.mark(MARKS.codeShown);
      if (chosenAt !== undefined) form.dataset.firstResultMs = (performance.now() - chosenAt).toFixed(1);
      // What the code does not need comes after it is shown.
      if (result.produced) await this.offerResult(result);
      form.dataset.runs = String(Number(form.dataset.runs || 0) + 1);
      form.dataset.lastRunMs = result.milliseconds.toFixed(1);  // the engine's time, in the worker
    } catch (error) {
      this.showMessage(String(error.message || error), 'refusal');
    } finally {
      this.setBusy(null);
    }
    if (this.result) {
      // The keyboard user goes on from the result; everyone sees it.
      if (byKeyboard) $('result-code').focus();
      else $('result').scrollIntoView({ block: 'nearest' });
    }
  }

  // The run's code, checksum line and settings: what the player waits for.
  showCode(result) {
    this.result = result;
    $('result-code').value = result.code;
    $('result-code').setSelectionRange(0, 0);
    $('settings-text').textContent = settingsOfCode(result.code);
    for (const id of ['copy-code', 'copy-link', 'copy-settings-link']) $(id).disabled = false;
    $('result-checksum').textContent = result.checksumLine;
  }

  // The run's downloads, its address and its place in the history. The file is fetched from the
  // worker now (Save ROM answers at once); patch and reports are written on their first click.
  async offerResult(result) {
    const file = await this.client.file();
    if (this.result !== result) return;  // cleared meanwhile
    this.offer('download-rom', file, result.saveName);
    this.offerOnRequest('download-patch', () => this.client.patch(), 'application/octet-stream',
                        result.patchName);
    this.offerOnRequest('download-spoiler', () => this.client.spoilerText(), 'text/plain',
                        result.spoilerName);
    this.offerOnRequest('download-spoiler-json', () => this.client.spoilerJson(),
                        'application/json', result.spoilerJsonName);
    this.offerOnRequest('download-spoiler-html', () => this.client.spoilerHtml(), 'text/html',
                        result.spoilerHtmlName);
    showCodeInAddress(result.code);
    this.showHistory(addToHistory(window.localStorage, result.code, new Date()));
  }

  // The spoiler is drawn when the player opens its view, never before.
  async showSpoiler() {
    if (!$('spoiler-view').open || !this.result || this.spoilerDrawn === this.result) return;
    const result = this.result;
    try {
      const report = JSON.parse(await this.client.spoilerJson());
      if (this.result !== result) return;
      drawSpoiler($('spoiler-sections'), report);
      this.spoilerDrawn = result;
    } catch (error) {
      this.showMessage(String(error.message || error), 'refusal');
    }
  }

  // Enter Code: an accepted code sets the form and runs (at once with a ROM open, else when one
  // opens); a refused one changes nothing.
  async enterCode() {
    await this.putCode($('code-input').value, { save: true });
  }

  async putCode(text, { save = false } = {}) {
    const applied = this.form.applyCode(text);
    if (!applied.accepted) {
      this.showMessage(applied.message, 'refusal');
      return;
    }
    this.clearMessage();
    this.showForm();
    if (save) this.form.save();
    $('result-code').value = text;
    if (!this.romLoaded) {
      this.pendingCode = true;
      this.showMessage(`${applied.message}\n${TEXTS.codeBeforeRom}`);
      return;
    }
    await this.randomize();
    // The code was accepted and applied; a failed run has already shown its own message.
    this.showMessage(applied.message);
  }

  async copyCode() {
    const box = $('result-code');
    if (!box.value) return;
    box.select();
    try {
      await navigator.clipboard.writeText(box.value);
    } catch {
      document.execCommand('copy');  // older browsers, or a clipboard the page may not use
    }
  }

  async copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      this.showMessage(`${TEXTS.linkCopied}\n${text}`);
    } catch {
      // No clipboard for this page: the link is shown to be copied by hand.
      this.showMessage(text);
    }
  }

  // --- Remembering the ROM -------------------------------------------------------------------

  rememberWanted() {
    try {
      return window.localStorage.getItem(REMEMBER_KEY) === '1';
    } catch {
      return false;
    }
  }

  async setRemember(wanted) {
    try {
      if (wanted) window.localStorage.setItem(REMEMBER_KEY, '1');
      else window.localStorage.removeItem(REMEMBER_KEY);
    } catch {
      // Not kept: the choice lasts for this visit.
    }
    if (!wanted) await forgetRom();
    else if (this.romFile) await this.keepRom(this.romFile);
  }

  async keepRom(file) {
    try {
      await rememberRom(file.name, await file.arrayBuffer());
      $('form').dataset.romKept = file.name;
    } catch (error) {
      this.showMessage(`The ROM could not be kept in this browser: ${error.message || error}`, 'refusal');
    }
  }

  async openRememberedRom() {
    if (!this.rememberWanted()) return;
    const kept = await readRememberedRom();
    if (kept) await this.openFile(new File([kept.bytes], kept.name), { remembered: true });
  }

  // --- Apply a patch -------------------------------------------------------------------------

  showApplyPatchEnabled() {
    const chosen = (id) => $(id).files && $(id).files.length === 1;
    $('apply-patch').disabled = this.busy || !chosen('patch-rom-file') || !chosen('patch-file');
  }

  async applyPatch() {
    const rom = $('patch-rom-file').files[0];
    const patch = $('patch-file').files[0];
    if (!rom || !patch || this.busy) return;
    this.clearMessage();
    this.setBusy(TEXTS.applying);
    let applied;
    try {
      applied = await applyPatchFiles(this.client, rom, patch);
    } catch (error) {
      this.showMessage(String(error.message || error), 'refusal');
      return;
    } finally {
      this.setBusy(null);
    }
    if (!applied.applied) {
      this.showMessage(applied.text.trimEnd(), 'refusal');
      return;
    }
    saveBlob(applied.file, applied.name);
    this.showMessage(`Patched: ${applied.name}${applied.text ? `\n${applied.text.trimEnd()}` : ''}`);
  }
}

async function start() {
  try {
    const client = await loadEngine();
    const page = new Page(client);
    page.build();
    window.quelmPage = page;  // for the browser tests and the curious
    // The kept ROM first: a link's code then runs on it at once, and a link's message stays.
    await page.openRememberedRom();
    await page.followLink();
    document.documentElement.dataset.ready = 'true';
  } catch (error) {
    const note = $('start-note');
    note.hidden = false;
    note.classList.add('refusal');
    note.setAttribute('role', 'alert');
    note.textContent = `The engine could not be loaded: ${error.message || error}`;
  }
  registerOfflineCopy();
}

// The service worker keeps the page's files, so that it opens with no network after a first
// visit. A browser without one (or a page not served over http) simply goes without.
function registerOfflineCopy() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

start();
