import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { DocumentModel, openingNoticeLength, saveAnswerTimeoutMs, saveStatusOf, type DocumentEnvironment } from './documentModel';

/** A promise with its resolve and reject in hand. */
function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((ok, fail) => ((resolve = ok), (reject = fail)));
  return { promise, resolve, reject };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

let host: FakeHost;
let savePath: string | null;

function model(initial = '', env: Partial<DocumentEnvironment> = {}) {
  return new DocumentModel(initial, {
    // Stands for the editor's normal form: trailing blank lines go, CRLF reads as LF.
    normalize: (raw) => raw.replace(/\r\n/g, '\n').replace(/\n+$/, ''),
    chooseSavePath: async () => savePath,
    ...env,
  });
}

async function opened(raw: string, extra: Record<string, unknown> = {}) {
  host.on('read_document', () => ({ content: raw, modifiedMs: 1000, size: raw.length, encoding: 'utf-16le', ...extra }));
  const m = model();
  await m.openDocument('/d/a.md');
  return m;
}

beforeEach(() => {
  host = installFakeHost();
  savePath = null;
  host.on('write_document', (args) => ({ modifiedMs: 2000, size: String(args.content).length }));
  host.on('add_recent_file', () => []);
});
afterEach(() => setTransport(null));

const writes = () => host.calls.filter((c) => c.cmd === 'write_document').map((c) => c.args);

describe('opening', () => {
  it('keeps the file facts and stays clean although the text was normalised', async () => {
    const raw = '# T\r\n\r\nbody\r\n\r\n';
    const m = await opened(raw);
    // Shown as read; the normal form follows.
    expect(m.getState().doc).toMatchObject({ content: raw, savedContent: raw });
    expect(saveStatusOf(m.getState())).toBe('saved');
    m.flushPendingEdit();
    const s = m.getState();
    expect(s.doc).toEqual({
      path: '/d/a.md',
      content: '# T\n\nbody',
      savedContent: '# T\n\nbody',
      modifiedMs: 1000,
      size: 15,
      eol: '\r\n',
      finalNewline: true,
      encoding: 'utf-16le',
    });
    expect(saveStatusOf(s)).toBe('saved');
    expect(s.instanceId).toBe(1);
    expect(host.calls.map((c) => c.cmd)).toEqual(['read_document', 'watch_document', 'add_recent_file']);
  });

  it('saving without an edit writes nothing', async () => {
    const m = await opened('x\n\n');
    expect(await m.saveDocument()).toBe(true);
    expect(writes()).toEqual([]);
  });

  it('takes the caret and scroll from the recent entry', async () => {
    host.on('read_document', () => ({ content: 'x', modifiedMs: 1, size: 1, encoding: 'utf-8' }));
    const m = model('', { getRecentViewState: () => ({ path: '/d/a.md', lastOpenedMs: 0, cursorPos: 4, scrollTop: null }) });
    await m.openDocument('/d/a.md');
    expect(m.getState().viewState).toEqual({ cursorPos: 4, scrollTop: null });
  });

  it('a read failure leaves the document untitled with the kind\'s message', async () => {
    host.on('read_document', () => {
      throw { kind: 'NotFound' };
    });
    const m = model();
    await m.openDocument('/d/gone.md');
    expect(m.getState().doc.path).toBeNull();
    expect(m.getState().errorMessage).toBe('That file or folder could not be found.');
    expect(host.calls.map((c) => c.cmd)).toEqual(['read_document']);
  });
});

describe('saving', () => {
  it('writes the edit with the file\'s line endings, encoding and the conflict test', async () => {
    const m = await opened('a\r\nb');
    m.setContent('a\nb!');
    expect(saveStatusOf(m.getState())).toBe('unsaved');
    expect(await m.saveDocument()).toBe(true);
    expect(writes()).toEqual([
      { path: '/d/a.md', content: 'a\r\nb!', encoding: 'utf-16le', expectedModifiedMs: 1000, expectedSize: 4 },
    ]);
    expect(m.getState().doc).toMatchObject({ savedContent: 'a\nb!', modifiedMs: 2000, size: 5 });
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it('a refused save keeps the document dirty with the conflict text', async () => {
    const m = await opened('a');
    host.on('write_document', () => {
      throw { kind: 'ExternalChangeConflict' };
    });
    m.setContent('a2');
    expect(await m.saveDocument()).toBe(false);
    const s = m.getState();
    expect(s.doc.content).toBe('a2');
    expect(saveStatusOf(s)).toBe('error');
    expect(s.errorMessage).toBe('This file changed on disk since it was last opened.');
  });

  it.each([
    ['a write failure', { kind: 'WriteFailed' }],
    ['an unknown failure', { kind: 'Unknown' }],
    ['a broken bridge', new Error('host bridge is not available')],
  ])('%s keeps the text and says that saving failed', async (_name, error) => {
    const m = await opened('a');
    host.on('write_document', () => {
      throw error;
    });
    m.setContent('typed');
    expect(await m.saveDocument()).toBe(false);
    expect(m.getState().doc.content).toBe('typed');
    expect(m.getState().errorMessage).toBe('Saving failed. Your changes are still open in the editor.');
    expect(saveStatusOf(m.getState())).toBe('error');
  });

  it('an edit during a save stays dirty; a save of the same text joins the running one', async () => {
    const m = await opened('a');
    const reply = deferred<unknown>();
    host.on('write_document', () => reply.promise);
    m.setContent('a1');
    const first = m.saveDocument();
    expect(saveStatusOf(m.getState())).toBe('saving');
    const second = m.saveDocument();
    m.setContent('a12');
    reply.resolve({ modifiedMs: 3000, size: 2 });
    expect(await first).toBe(true);
    expect(await second).toBe(true);
    expect(writes()).toHaveLength(1);
    expect(m.getState().doc).toMatchObject({ content: 'a12', savedContent: 'a1', modifiedMs: 3000 });
    expect(saveStatusOf(m.getState())).toBe('unsaved');
  });

  it('saves asked for during a save with newer text write once more after it, with the newest text', async () => {
    const m = await opened('a');
    const replies = [deferred<unknown>(), deferred<unknown>()];
    host.on('write_document', () => replies[writes().length - 1].promise);
    m.setContent('a1');
    const first = m.saveDocument();
    m.setContent('a12');
    const second = m.saveDocument();
    m.setContent('a123');
    const third = m.saveDocument();
    await flush();
    expect(writes()).toHaveLength(1);
    replies[0].resolve({ modifiedMs: 3000, size: 2 });
    await flush();
    expect(writes().map((w) => [w.content, w.expectedModifiedMs])).toEqual([
      ['a1', 1000],
      ['a123', 3000],
    ]);
    replies[1].resolve({ modifiedMs: 4000, size: 4 });
    expect(await Promise.all([first, second, third])).toEqual([true, true, true]);
    expect(m.getState().doc).toMatchObject({ content: 'a123', savedContent: 'a123', modifiedMs: 4000 });
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it('a save the host never answers fails after the bounded wait, stays unsaved, and the next save writes again', async () => {
    const m = await opened('a');
    const lost = deferred<unknown>();
    host.on('write_document', () => lost.promise);
    vi.useFakeTimers();
    try {
      m.setContent('big edit');
      const first = m.saveDocument();
      await vi.advanceTimersByTimeAsync(saveAnswerTimeoutMs - 1);
      expect(saveStatusOf(m.getState())).toBe('saving');
      await vi.advanceTimersByTimeAsync(1);
      expect(await first).toBe(false);
    } finally {
      vi.useRealTimers();
    }
    expect(saveStatusOf(m.getState())).toBe('error');
    expect(m.getState().errorMessage).toBe('Saving failed. Your changes are still open in the editor.');
    expect(m.getState().doc).toMatchObject({ content: 'big edit', savedContent: 'a', modifiedMs: 1000 });
    host.on('write_document', () => ({ modifiedMs: 4000, size: 8 }));
    expect(await m.saveDocument()).toBe(true);
    expect(writes()).toHaveLength(2);
    expect(m.getState().doc).toMatchObject({ savedContent: 'big edit', modifiedMs: 4000 });
    // The first write's answer, long after: a newer write followed, so it changes nothing.
    lost.resolve({ modifiedMs: 3000, size: 8 });
    await flush();
    expect(m.getState().doc.modifiedMs).toBe(4000);
  });

  it('an answer that comes after the save was given up still records what the file holds', async () => {
    const m = await opened('a');
    const late = deferred<unknown>();
    host.on('write_document', () => late.promise);
    vi.useFakeTimers();
    try {
      m.setContent('b');
      const save = m.saveDocument();
      await vi.advanceTimersByTimeAsync(saveAnswerTimeoutMs);
      expect(await save).toBe(false);
    } finally {
      vi.useRealTimers();
    }
    late.resolve({ modifiedMs: 3000, size: 1 });
    await flush();
    expect(m.getState().doc).toMatchObject({ savedContent: 'b', modifiedMs: 3000, size: 1 });
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it('after keeping one\'s changes only the acknowledged time is compared', async () => {
    const m = await opened('a');
    m.acknowledgeExternalChange(5000);
    m.setContent('b');
    await m.saveDocument();
    expect(writes()[0]).toEqual({ path: '/d/a.md', content: 'b', encoding: 'utf-16le', expectedModifiedMs: 5000 });
  });
});

describe('a tab that arrived with its text', () => {
  const seed = { path: '/d/m.md', content: 'a\nb', savedContent: 'a', modifiedMs: 10, size: 1, encoding: 'utf-16be' as const, title: 'm.md' };

  it.each([
    ['without a final newline, LF', { eol: '\n', finalNewline: false }, 'a\nb'],
    ['without a final newline, CRLF', { eol: '\r\n', finalNewline: false }, 'a\r\nb'],
    ['with a final newline, CRLF', { eol: '\r\n', finalNewline: true }, 'a\r\nb\r\n'],
  ])('is saved %s as it came, compared with the file as its seed knew it', async (_name, ending, written) => {
    const m = new DocumentModel('', { normalize: (raw) => raw, chooseSavePath: async () => null }, { ...seed, ...ending });
    expect(saveStatusOf(m.getState())).toBe('unsaved');
    expect(await m.saveDocument()).toBe(true);
    expect(writes()).toEqual([{ path: '/d/m.md', content: written, encoding: 'utf-16be', expectedModifiedMs: 10, expectedSize: 1 }]);
  });
});

describe('save as', () => {
  it('proposes Untitled.md for a new document; cancelling changes nothing', async () => {
    let proposed = '';
    const m = model('new', { chooseSavePath: async (p) => ((proposed = p), null) });
    m.setContent('new text');
    expect(await m.saveDocument()).toBe(false);
    expect(proposed).toBe('Untitled.md');
    expect(writes()).toEqual([]);
    expect(m.getState().doc.path).toBeNull();
  });

  it('writes without a conflict test, keeps endings and encoding, and follows the new file', async () => {
    const m = await opened('a\r\n');
    savePath = '/e/b.md';
    m.setContent('a b');
    expect(await m.saveDocumentAs()).toBe(true);
    expect(writes()).toEqual([{ path: '/e/b.md', content: 'a b\r\n', encoding: 'utf-16le' }]);
    expect(m.getState().doc).toMatchObject({ path: '/e/b.md', savedContent: 'a b', modifiedMs: 2000 });
    const watches = host.calls.filter((c) => c.cmd.endsWith('watch_document')).map((c) => [c.cmd, c.args.path]);
    expect(watches).toEqual([
      ['watch_document', '/d/a.md'],
      ['unwatch_document', '/d/a.md'],
      ['watch_document', '/e/b.md'],
    ]);
  });

  it('started while a save runs, waits for it: both writes land and the next save sees no conflict', async () => {
    const m = await opened('a');
    const slow = deferred<unknown>();
    const order: string[] = [];
    host.on('write_document', (args) => {
      order.push(String(args.path));
      if (args.path === '/d/a.md') return slow.promise;
      return { modifiedMs: 7000, size: 9 };
    });
    m.setContent('first');
    const save = m.saveDocument();
    savePath = '/e/b.md';
    const saveAs = m.saveDocumentAs();
    await flush();
    expect(order).toEqual(['/d/a.md']);
    slow.resolve({ modifiedMs: 6000, size: 5 });
    expect(await save).toBe(true);
    expect(await saveAs).toBe(true);
    expect(order).toEqual(['/d/a.md', '/e/b.md']);
    expect(m.getState().doc).toMatchObject({ path: '/e/b.md', modifiedMs: 7000, size: 9 });

    host.on('write_document', (args) => ({ modifiedMs: 8000, size: String(args.content).length }));
    m.setContent('second');
    await m.saveDocument();
    expect(writes().at(-1)).toMatchObject({ path: '/e/b.md', expectedModifiedMs: 7000, expectedSize: 9 });
  });
});

describe('the normal form of the text as read', () => {
  it('comes from the editor of the load: taken as text and saved text, or as saved text only after an edit', async () => {
    const m = await opened('a  \n\n');
    m.setNormalizedFrom(0, 'from an earlier load');
    expect(m.getState().doc).toMatchObject({ content: 'a  \n\n', savedContent: 'a  \n\n' });
    m.setNormalizedFrom(1, 'a');
    expect(m.getState().doc).toMatchObject({ content: 'a', savedContent: 'a' });
    m.setNormalizedFrom(1, 'only once');
    expect(m.getState().doc.savedContent).toBe('a');

    const edited = await opened('b\n\n');
    edited.setContentFrom(1, 'b typed');
    edited.setNormalizedFrom(1, 'b');
    expect(edited.getState().doc).toMatchObject({ content: 'b typed', savedContent: 'b' });
  });

  it('is written before a save when the editor has not handed it over', async () => {
    const m = await opened('c\r\n\r\n');
    m.setContent('c typed');
    expect(await m.saveDocument()).toBe(true);
    expect(writes()).toEqual([{ path: '/d/a.md', content: 'c typed\r\n', encoding: 'utf-16le', expectedModifiedMs: 1000, expectedSize: 5 }]);
    expect(m.getState().doc).toMatchObject({ content: 'c typed', savedContent: 'c typed' });
  });
});

describe('reload', () => {
  it('takes the file again, clean, at the start of the text', async () => {
    const m = await opened('a');
    m.setContent('mine');
    host.on('read_document', () => ({ content: 'theirs\r\n', modifiedMs: 9000, size: 8, encoding: 'utf-8' }));
    await m.reloadFromDisk();
    m.setNormalizedFrom(2, 'theirs');
    const s = m.getState();
    expect(s.doc).toMatchObject({ content: 'theirs', savedContent: 'theirs', modifiedMs: 9000, eol: '\r\n', encoding: 'utf-8' });
    expect(s.viewState).toEqual({ cursorPos: null, scrollTop: null });
    expect(s.instanceId).toBe(2);
    expect(host.calls.filter((c) => c.cmd === 'add_recent_file')).toHaveLength(1);
  });
});

describe('an edit the editor hands over later', () => {
  /** An opened document whose editor holds `typed` until asked for it. */
  async function withPendingEdit(typed: string) {
    const m = await opened('a');
    const instance = m.getState().instanceId;
    m.setEditFlush('editor', () => m.setContentFrom(instance, typed));
    m.markEditPending(instance);
    return { m, instance };
  }

  it('counts as unsaved at once, and clears when the text arrives', async () => {
    const { m, instance } = await withPendingEdit('a!');
    expect(saveStatusOf(m.getState())).toBe('unsaved');
    m.setContentFrom(instance, 'a');
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it.each([
    ['save', (m: DocumentModel) => m.saveDocument()],
    ['save as', (m: DocumentModel) => m.saveDocumentAs()],
  ])('%s writes the pending text, not the text before it', async (_name, run) => {
    savePath = '/e/b.md';
    const { m } = await withPendingEdit('a typed');
    expect(await run(m)).toBe(true);
    expect(writes().at(-1)).toMatchObject({ content: 'a typed' });
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it('a snapshot for moving the tab holds the pending text', async () => {
    const { m } = await withPendingEdit('moved with me');
    expect(m.snapshot().content).toBe('moved with me');
  });

  it('an editor of an earlier load is not heard after a reload', async () => {
    const { m, instance } = await withPendingEdit('old edit');
    host.on('read_document', () => ({ content: 'theirs', modifiedMs: 9000, size: 6, encoding: 'utf-8' }));
    await m.reloadFromDisk();
    m.setContentFrom(instance, 'old edit');
    m.markEditPending(instance);
    const s = m.getState();
    expect(s.doc.content).toBe('theirs');
    expect(saveStatusOf(s)).toBe('saved');
  });
});

describe("the ports of a load's editor and source view", () => {
  it.each(['editor', 'source'] as const)('the %s of an earlier load is not heard, and its going leaves the newer flush', async (view) => {
    const m = await opened('a');
    const older = m.editorPort(view);
    host.on('read_document', () => ({ content: 'theirs', modifiedMs: 9000, size: 6, encoding: 'utf-8' }));
    await m.reloadFromDisk();
    const newer = m.editorPort(view);
    const flushed: string[] = [];
    newer.setFlush(() => flushed.push('newer'));
    expect(older.orphaned()).toBe(true);
    expect(newer.orphaned()).toBe(false);
    older.pending();
    older.changed('old edit');
    older.setFlush(null);
    expect(m.getState().doc.content).toBe('theirs');
    expect(saveStatusOf(m.getState())).toBe('saved');
    newer.pending();
    m.flushPendingEdit();
    expect(flushed).toEqual(['newer']);
    newer.changed('new edit');
    expect(m.getState().doc.content).toBe('new edit');
  });
});

describe('opening a file', () => {
  it('shows as opening from the request until the text is in, or until the read failed', async () => {
    const reply = deferred<unknown>();
    host.on('read_document', () => reply.promise);
    const m = model();
    const open = m.openDocument('/d/a.md');
    expect(m.getState().life.kind).toBe('opening');
    reply.resolve({ content: 'text', modifiedMs: 1, size: 4, encoding: 'utf-8' });
    await open;
    expect(m.getState()).toMatchObject({ life: { kind: 'ready' }, doc: { content: 'text' } });

    host.on('read_document', () => {
      throw { kind: 'NotFound', message: 'gone' };
    });
    const reload = m.reloadFromDisk();
    expect(m.getState().life.kind).toBe('opening');
    await reload;
    expect(m.getState().life.kind).toBe('ready');
  });

  it.each([
    ['a long text waits for the page to show it is opening', openingNoticeLength, 1],
    ['a short one does not', openingNoticeLength - 1, 0],
  ])('%s', async (_name, length, paints) => {
    const raw = 'x'.repeat(length);
    host.on('read_document', () => ({ content: raw, modifiedMs: 1, size: length, encoding: 'utf-8' }));
    let painted = 0;
    const m = model('', {
      nextPaint: async () => {
        expect(m.getState().life.kind).toBe('opening');
        painted++;
      },
    });
    await m.openDocument('/d/long.md');
    expect(painted).toBe(paints);
    expect(m.getState().doc.content).toBe(raw);
  });
});

describe('a document whose editor is still reading it in', () => {
  it('shows it is loading, and a save waits for the whole text and writes it', async () => {
    const m = await opened('first\n\nrest\n');
    const id = m.getState().instanceId;
    m.setLoadingFrom(id, true);
    expect(saveStatusOf(m.getState())).toBe('loading');
    // The editor holds an edit it cannot hand over before the rest is in.
    m.markEditPending(id);
    const saved = m.saveDocument();
    await flush();
    expect(writes()).toEqual([]);
    m.setEditFlush('editor', () => m.setContentFrom(id, 'typed first\n\nrest'));
    m.setLoadingFrom(id, false);
    expect(await saved).toBe(true);
    expect(writes().map((w) => w.content)).toEqual(['typed first\n\nrest\n']);
    expect(saveStatusOf(m.getState())).toBe('saved');
  });

  it('a save-as waits as well; closing the tab lets a waiting save go without writing', async () => {
    const m = await opened('a\n');
    const id = m.getState().instanceId;
    m.setLoadingFrom(id, true);
    m.markEditPending(id);
    savePath = '/d/b.md';
    const savedAs = m.saveDocumentAs();
    await flush();
    expect(writes()).toEqual([]);
    m.close();
    expect(await savedAs).toBe(false);
    expect(writes()).toEqual([]);
  });

  it('an editor of an earlier load does not set it', async () => {
    const m = await opened('a\n');
    m.setLoadingFrom(m.getState().instanceId - 1, true);
    expect(m.getState().loading).toBe(false);
  });
});
