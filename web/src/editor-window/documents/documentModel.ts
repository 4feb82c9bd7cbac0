// One tab's document: its text, the facts needed to write it back as it was found, and the
// open, save, save-as and reload operations. A store of plain state (zustand's); components
// read it with `useSyncExternalStore(model.subscribe, model.getState)`.

import type { EditorDocumentPort } from '../../editor/documentPort';
import { errorText, isAppError } from '../../foundation/errors';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { ignoreFailure } from '../../framework/ignored';
import { addRecentFile, readDocument, writeDocument } from '../../foundation/ipc';
import { basename } from '../../foundation/paths';
import type { Encoding, RecentEntry, SavedDocument, TabSeedPayload } from '../../foundation/types';
import { switchDocumentWatch } from './switchDocumentWatch';
import { detectLineEndings, prepareForWrite, type LineEnding } from './textHelpers';

/** One tab's document. */
export interface DocumentRecord {
  path: string | null;
  content: string;
  savedContent: string;
  modifiedMs: number | null;
  size: number | null;
  eol: LineEnding;
  finalNewline: boolean;
  encoding: Encoding;
}

export interface DocumentViewState {
  cursorPos: number | null;
  scrollTop: number | null;
}

export type SaveStatus = 'saved' | 'saving' | 'unsaved' | 'error' | 'loading';

/** The views of a document's text that may hold an edit not handed over yet. */
export type TextView = 'editor' | 'source';

/**
 * Where a document is in its load and save life. A document is `ready` between operations;
 * `saving` holds the write in progress (a save, or the write of a save-as), the text it writes,
 * whether the display shows it (an edit made during the write shows as unsaved again) and the
 * save asked for during it with newer text, which runs when the write is done; `failed` is a
 * save that failed, shown until the next edit or save; `closed` is a document whose tab is
 * gone: it is no longer watched and an answer arriving for it changes nothing.
 */
export type DocumentLife =
  | { kind: 'opening' }
  | { kind: 'ready' }
  | { kind: 'saving'; write: Promise<boolean>; text: string; shown: boolean; next: Promise<boolean> | null }
  | { kind: 'failed' }
  | { kind: 'closed' };

export interface DocumentState {
  doc: DocumentRecord;
  viewState: DocumentViewState;
  /** Rises at every load; the editor is rebuilt for each value. */
  instanceId: number;
  life: DocumentLife;
  errorMessage: string | null;
  /** The editor holds an edit whose Markdown has not reached `content` yet. */
  editPending: boolean;
  /**
   * The editor is still reading the rest of a long document in: until it is done, its Markdown
   * would be part of the text, so a save waits for it.
   */
  loading: boolean;
}

/** From this length a text read in takes long enough to show that it is opening. */
export const openingNoticeLength = 200_000;

/** What a document needs from around it; every member has a default. */
export interface DocumentEnvironment {
  onRecentFilesChanged?: (entries: RecentEntry[]) => void;
  getRecentViewState?: (path: string) => RecentEntry | null | undefined;
  /** Brings raw Markdown into the editor's normal form (when no editor hands it over first). */
  normalize: (raw: string) => string;
  /** Asks where to save; null when the user cancels. */
  chooseSavePath: (defaultPath: string) => Promise<string | null>;
  /** Resolves once what the page shows now has been painted (so a long read can show it is opening). */
  nextPaint?: () => Promise<void>;
}

const saveFailedText = errorText({ kind: 'WriteFailed' });

/**
 * How long a save waits for the host's answer. A message the webview could not hand over (a
 * text too large for the memory it may take) is never answered; the save then counts as failed,
 * the document stays unsaved, and a later save tries again.
 */
export const saveAnswerTimeoutMs = 30_000;

/** What a write that got no answer in time fails with. */
const noAnswer = new Error('the host did not answer the save');

/** The write's answer, or the failure `noAnswer` once `saveAnswerTimeoutMs` passed without one. */
function answeredInTime<T>(request: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(noAnswer), saveAnswerTimeoutMs);
  });
  return Promise.race([request, timeout]).finally(() => clearTimeout(timer));
}

/** The message for a failed write: the kind's own text, or the save failure's when the kind says nothing useful. */
function saveErrorText(error: unknown): string {
  if (isAppError(error) && error.kind !== 'Unknown') return errorText(error);
  return saveFailedText;
}

export function isDirty(doc: DocumentRecord): boolean {
  return doc.content !== doc.savedContent;
}

/** Unsaved changes, counting an edit the editor has not handed over yet. */
export function hasUnsavedChanges(state: DocumentState): boolean {
  return state.editPending || isDirty(state.doc);
}

export function saveStatusOf(state: DocumentState): SaveStatus {
  const { life } = state;
  if (life.kind === 'saving' && life.shown) return 'saving';
  if (life.kind === 'failed') return 'error';
  if (state.loading) return 'loading';
  return hasUnsavedChanges(state) ? 'unsaved' : 'saved';
}

export function newDocumentRecord(initialMarkdown: string, seed?: TabSeedPayload | null): DocumentRecord {
  if (seed) {
    return {
      path: seed.path,
      content: seed.content,
      savedContent: seed.savedContent,
      modifiedMs: seed.modifiedMs,
      size: seed.size,
      eol: seed.eol === '\r\n' ? '\r\n' : '\n',
      finalNewline: seed.finalNewline,
      encoding: seed.encoding,
    };
  }
  return {
    path: null,
    content: initialMarkdown,
    savedContent: initialMarkdown,
    modifiedMs: null,
    size: null,
    eol: '\n',
    finalNewline: true,
    encoding: 'utf-8',
  };
}

export class DocumentModel {
  private readonly store: StoreApi<DocumentState>;
  /**
   * Hand over each view's pending edit at once (see `markEditPending`); the editor's also hands
   * over the normal form of the text as read.
   */
  private readonly flushes: Record<TextView, (() => void) | null> = { editor: null, source: null };
  /**
   * The text as read, while its normal form is still to come: the editor shows a file as soon as
   * it is read and writes its Markdown when the page is idle (see `setNormalizedFrom`).
   */
  private readText: string | null = null;
  /** Saves waiting for the editor to hold the whole document. */
  private readonly loadWaiters: (() => void)[] = [];
  /** When the user last edited the text (`Date.now()` ms), handed over or not. */
  private lastEdit = 0;
  /** Counts the writes started, so that a late answer knows whether a newer write followed it. */
  private writeAttempts = 0;

  constructor(
    initialMarkdown: string,
    readonly env: DocumentEnvironment,
    seed?: TabSeedPayload | null,
  ) {
    this.store = createStore<DocumentState>()(() => ({
      doc: newDocumentRecord(initialMarkdown, seed),
      viewState: { cursorPos: null, scrollTop: null },
      instanceId: 0,
      life: { kind: 'ready' },
      errorMessage: null,
      editPending: false,
      loading: false,
    }));
  }

  getState = (): DocumentState => this.store.getState();

  private get state(): DocumentState {
    return this.store.getState();
  }

  /** When the user last edited the text (`Date.now()` ms; 0 before any edit). */
  lastEditAt = (): number => this.lastEdit;

  subscribe = (listener: () => void): (() => void) => this.store.subscribe(listener);

  get closed(): boolean {
    return this.state.life.kind === 'closed';
  }

  private update(change: Partial<DocumentState>, doc?: Partial<DocumentRecord>): void {
    const base = { ...this.state, ...change };
    this.store.setState(doc ? { ...base, doc: { ...base.doc, ...doc } } : base, true);
  }

  private setLife(life: DocumentLife, change: Partial<DocumentState> = {}): void {
    this.update({ ...change, life });
  }

  /** The write in progress, if any. */
  private get running(): Promise<boolean> | null {
    const { life } = this.state;
    return life.kind === 'saving' ? life.write : null;
  }

  /** The user's edit: the new text, and any "Saving…" or "Save failed" display cleared. */
  setContent = (content: string): void => {
    this.lastEdit = Date.now();
    const { life } = this.state;
    const shownSave = (life.kind === 'saving' && life.shown) || life.kind === 'failed';
    if (content === this.state.doc.content && !shownSave && !this.state.editPending) return;
    let next = life;
    if (life.kind === 'saving') next = { ...life, shown: false };
    else if (life.kind === 'failed') next = { kind: 'ready' };
    this.update({ life: next, editPending: false }, { content });
  };

  /** `setContent` from the editor of load `instanceId`; an editor of an earlier load is not heard. */
  setContentFrom = (instanceId: number, content: string): void => {
    if (instanceId === this.state.instanceId) this.setContent(content);
  };

  /**
   * The editor of load `instanceId` holds an edit it will hand over later (a large document is
   * written out as Markdown after a pause in typing, not at every key). Until then the document
   * counts as changed, and whatever reads the text first makes the editor hand it over.
   */
  markEditPending = (instanceId: number): void => {
    if (instanceId !== this.state.instanceId) return;
    this.noteEdit(instanceId);
    if (!this.state.editPending) this.update({ editPending: true });
  };

  /** The editor of load `instanceId` was edited (nothing else changes: this runs at every key). */
  noteEdit = (instanceId: number): void => {
    if (instanceId === this.state.instanceId) this.lastEdit = Date.now();
  };

  /** The editor of load `instanceId` is reading the rest of its document in, or has it all. */
  setLoadingFrom = (instanceId: number, loading: boolean): void => {
    if (instanceId !== this.state.instanceId || loading === this.state.loading) return;
    this.update({ loading });
    if (!loading) {
      const waiting = this.loadWaiters.splice(0);
      for (const resolve of waiting) resolve();
    }
  };

  /** Resolves once the editor holds the whole document. */
  private whenLoaded(): Promise<void> {
    if (!this.state.loading || this.closed) return Promise.resolve();
    return new Promise((resolve) => this.loadWaiters.push(resolve));
  }

  /** Sets how `view` hands over its pending edit at once; null when it no longer can. */
  setEditFlush(view: TextView, flush: (() => void) | null): void {
    this.flushes[view] = flush;
  }

  /**
   * The document as the current load's `view` (the formatted editor or the source view) sees it:
   * the text it starts from, and the hand-over of its edits. A view of an earlier load is not
   * heard, and its going does not take away the flush of the view that followed it.
   */
  editorPort(view: TextView = 'editor'): EditorDocumentPort {
    const instanceId = this.state.instanceId;
    let offered: (() => void) | null = null;
    const current = () => this.state.doc.content;
    return {
      // Read when the editor is made; the port keeps no text of its own, so a long text as read
      // does not stay in memory beside its normal form.
      get content() {
        return current();
      },
      changed: (markdown) => this.setContentFrom(instanceId, markdown),
      pending: () => this.markEditPending(instanceId),
      edited: () => this.noteEdit(instanceId),
      normalized: (markdown) => this.setNormalizedFrom(instanceId, markdown),
      loading: (loading) => this.setLoadingFrom(instanceId, loading),
      orphaned: () => this.closed || this.state.instanceId !== instanceId,
      setFlush: (flush) => {
        if (flush === null && this.flushes[view] !== offered) return;
        offered = flush;
        this.setEditFlush(view, flush);
      },
    };
  }

  /**
   * The normal form of the text as read, from the editor of load `instanceId`: it becomes the
   * saved text, and the text too unless it was edited meanwhile.
   */
  setNormalizedFrom = (instanceId: number, normalized: string): void => {
    if (instanceId !== this.state.instanceId || this.readText === null) return;
    this.readText = null;
    const { content, savedContent } = this.state.doc;
    this.update({}, content === savedContent ? { content: normalized, savedContent: normalized } : { savedContent: normalized });
  };

  /**
   * Makes the editor hand over a pending edit and the normal form of the text as read now, so
   * `content` holds everything typed in the form a save writes.
   */
  flushPendingEdit(): void {
    if (this.state.editPending || this.readText !== null) {
      this.flushes.source?.();
      this.flushes.editor?.();
    }
    if (this.readText !== null) this.setNormalizedFrom(this.state.instanceId, this.env.normalize(this.readText));
  }

  dismissError = (): void => {
    if (this.state.errorMessage !== null) this.update({ errorMessage: null });
  };

  /** Reads a file into this (clean) document; false when it could not be read. */
  openDocument = async (path: string): Promise<boolean> => {
    if (this.closed) return false;
    this.setLife({ kind: 'opening' });
    try {
      const loaded = await readDocument(path);
      const entry = this.env.getRecentViewState?.(path);
      await this.load(path, loaded.content, loaded.modifiedMs, loaded.size, loaded.encoding, {
        cursorPos: entry?.cursorPos ?? null,
        scrollTop: entry?.scrollTop ?? null,
      });
    } catch (err) {
      this.loadFailed(err);
      return false;
    }
    this.addToRecent(path);
    return true;
  };

  /** Reads the file again and shows it from the start; the recent list is left alone. */
  reloadFromDisk = async (): Promise<void> => {
    // A write that is running lands first: its answer belongs to the text it wrote.
    while (this.running) await this.running;
    const path = this.state.doc.path;
    if (path === null || this.closed) return;
    this.setLife({ kind: 'opening' });
    try {
      const loaded = await readDocument(path);
      await this.load(path, loaded.content, loaded.modifiedMs, loaded.size, loaded.encoding, {
        cursorPos: null,
        scrollTop: null,
      });
    } catch (err) {
      this.loadFailed(err);
    }
  };

  private loadFailed(err: unknown): void {
    if (!this.closed) this.setLife({ kind: 'ready' }, { errorMessage: errorText(err) });
  }

  private async load(
    path: string,
    raw: string,
    modifiedMs: number,
    size: number,
    encoding: Encoding,
    viewState: DocumentViewState,
  ): Promise<void> {
    if (this.closed) return;
    await switchDocumentWatch(this.state.doc.path, path);
    // The tab went while the file was read: give back the watch just taken.
    if (this.closed) {
      void switchDocumentWatch(path, null);
      return;
    }
    // Reading a long text holds the page for a while: let it show first that it is opening.
    if (raw.length >= openingNoticeLength) await this.env.nextPaint?.();
    if (this.closed) return;
    const { eol, finalNewline } = detectLineEndings(raw);
    // The editor reads the text as it is; its normal form follows (see `setNormalizedFrom`).
    this.readText = raw;
    this.update({
      doc: { path, content: raw, savedContent: raw, modifiedMs, size, eol, finalNewline, encoding },
      viewState,
      instanceId: this.state.instanceId + 1,
      life: { kind: 'ready' },
      errorMessage: null,
      editPending: false,
      loading: false,
    });
    // Saves that waited for the editor of the text replaced now go on with this one.
    for (const resolve of this.loadWaiters.splice(0)) resolve();
  }

  /** Saves to the document's file (save-as without one); true on success. */
  saveDocument = (): Promise<boolean> => {
    // Part of a long document is still coming in: the save writes the whole text once it is in.
    if (this.state.loading && !this.closed) return this.whenLoaded().then(() => this.saveDocument());
    this.flushPendingEdit();
    const { doc, life } = this.state;
    if (doc.path === null) return this.saveDocumentAs();
    if (!isDirty(doc)) {
      if (life.kind === 'failed') this.setLife({ kind: 'ready' });
      return Promise.resolve(true);
    }
    if (life.kind === 'saving') return this.saveAfter(life);
    return this.startWrite(doc.path, true);
  };

  /**
   * A save asked for while a write runs: the same text joins that write; newer text is saved
   * once more after it (one follow-up for every request made meanwhile).
   */
  private saveAfter(life: Extract<DocumentLife, { kind: 'saving' }>): Promise<boolean> {
    if (this.state.doc.content === life.text) return life.write;
    if (life.next) return life.next;
    const next = life.write.then(() => this.saveDocument());
    this.setLife({ ...life, next });
    return next;
  }

  /** Asks for a path and writes there, keeping line endings and encoding; true on success. */
  saveDocumentAs = async (): Promise<boolean> => {
    const current = this.state.doc.path;
    const chosen = await this.env.chooseSavePath(current === null ? 'Untitled.md' : basename(current));
    if (chosen === null) return false;
    await this.whenLoaded();
    // A save that is already writing finishes first, so its reply cannot land on the new file's
    // facts and neither write overtakes the other.
    while (this.running) await this.running;
    return this.startWrite(chosen, false);
  };

  /** Starts writing the current text to `path`; the returned write never rejects. */
  private startWrite(path: string, guarded: boolean): Promise<boolean> {
    if (this.closed) return Promise.resolve(false);
    this.flushPendingEdit();
    let finish!: (ok: boolean) => void;
    const write = new Promise<boolean>((resolve) => (finish = resolve));
    this.setLife({ kind: 'saving', write, text: this.state.doc.content, shown: true, next: null });
    void this.write(path, guarded).then(finish);
    return write;
  }

  private async write(path: string, guarded: boolean): Promise<boolean> {
    const { doc } = this.state;
    const taken = doc.content;
    const attempt = ++this.writeAttempts;
    let request: Promise<SavedDocument> | null = null;
    try {
      const text = prepareForWrite(taken, doc);
      request = guarded
        ? writeDocument(path, text, doc.encoding, doc.modifiedMs ?? undefined, doc.size ?? undefined)
        : writeDocument(path, text, doc.encoding);
      await this.landWrite(path, guarded, taken, await answeredInTime(request));
      return true;
    } catch (err) {
      this.endWrite({ kind: 'failed' }, { errorMessage: saveErrorText(err) });
      // An answer that comes after all still tells what the file now holds, unless another
      // write started meanwhile.
      if (err === noAnswer && request) {
        request.then((saved) => {
          if (attempt === this.writeAttempts && this.state.life.kind !== 'saving') void this.landWrite(path, guarded, taken, saved);
        }, ignoreFailure('a save answered after it was given up'));
      }
      return false;
    }
  }

  /** A write of `taken` to `path` succeeded: the file facts and the saved text follow it. */
  private async landWrite(path: string, guarded: boolean, taken: string, saved: SavedDocument): Promise<void> {
    const oldPath = this.state.doc.path;
    if (!guarded && !this.closed) await switchDocumentWatch(oldPath, path);
    // An edit made while writing stays: only the written text counts as saved.
    this.endWrite(
      { kind: 'ready' },
      { errorMessage: null },
      { path: guarded ? this.state.doc.path : path, savedContent: taken, modifiedMs: saved.modifiedMs, size: saved.size },
    );
    if (!guarded) this.addToRecent(path);
  }

  /** The write's answer lands; a closed document keeps only the file facts. */
  private endWrite(life: DocumentLife, change: Partial<DocumentState>, doc?: Partial<DocumentRecord>): void {
    if (this.closed) {
      if (doc) this.update({}, doc);
      return;
    }
    this.update({ ...change, life }, doc);
  }

  private addToRecent(path: string): void {
    addRecentFile(path).then((entries) => this.env.onRecentFilesChanged?.(entries), ignoreFailure('adding to the recent files'));
  }

  /** Follows the file to a new path after a rename; the text and file facts stay. */
  retargetPath = async (newPath: string): Promise<void> => {
    if (!this.closed) await switchDocumentWatch(this.state.doc.path, newPath);
    this.update({}, { path: newPath });
  };

  /** The user kept their text after an outside change: later saves compare with this time only. */
  acknowledgeExternalChange = (modifiedMs: number): void => {
    this.update({}, { modifiedMs, size: null });
  };

  /** A snapshot of the record, for moving the tab elsewhere. */
  snapshot(): DocumentRecord {
    this.flushPendingEdit();
    return { ...this.state.doc };
  }

  /** A document that arrived with its text (a moved tab): its file is watched from here. */
  watchArrivedFile(): void {
    const path = this.state.doc.path;
    if (path !== null && !this.closed) void switchDocumentWatch(null, path);
  }

  /** The tab is gone (closed, moved away): the file is no longer watched. */
  close(): void {
    if (this.closed) return;
    const path = this.state.doc.path;
    this.setLife({ kind: 'closed' });
    this.flushes.editor = null;
    this.flushes.source = null;
    for (const resolve of this.loadWaiters.splice(0)) resolve();
    if (path !== null) void switchDocumentWatch(path, null);
  }
}
