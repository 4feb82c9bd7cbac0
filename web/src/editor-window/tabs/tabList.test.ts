import type { Editor } from '@tiptap/core';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { setDialogHandler, type DialogOptions, type DialogRequest } from '../../foundation/dialogs';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { TabList } from './tabList';
import { tabPath } from './tabRecords';

let host: FakeHost;
let asked: DialogRequest[];
let answer: boolean;

/** Lets the tabs' reads finish. */
const settled = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  host = installFakeHost();
  host.on('read_document', (args) => ({ content: `# ${args.path}`, modifiedMs: 1, size: 7, encoding: 'utf-8' }));
  host.on('add_recent_file', () => []);
  asked = [];
  answer = false;
  setDialogHandler(async (request) => (asked.push(request), answer));
});
afterEach(() => {
  setTransport(null);
  setDialogHandler(null);
});

const env = { normalize: (raw: string) => raw, chooseSavePath: async () => null };
const newList = () => new TabList('welcome', env);

async function listOf(...paths: string[]) {
  const list = newList();
  list.restoreSession({ openPaths: paths, activePath: null });
  return list;
}

describe('opening files', () => {
  it('a path that a restored tab holds, still unread, only activates that tab', async () => {
    const list = await listOf('/a.md', '/b.md');
    await list.openFileInNewTab('/a.md');
    expect(list.tabs.map(tabPath)).toEqual(['/a.md', '/b.md']);
    expect(tabPath(list.activeTab)).toBe('/a.md');
  });

  it('asks with the open dialog without a path; no answer opens nothing', async () => {
    const list = newList();
    host.on('open_markdown_file_dialog', () => null);
    await list.openFileInNewTab();
    expect(list.tabs).toHaveLength(1);
    host.on('open_markdown_file_dialog', () => '/c.md');
    await list.openFileInNewTab();
    expect(list.tabs.map(tabPath)).toEqual([null, '/c.md']);
    expect(tabPath(list.activeTab)).toBe('/c.md');
  });
});

describe('closing', () => {
  it('Close Others with two dirty tabs asks once, naming both; Cancel closes none', async () => {
    const list = await listOf('/a.md', '/b.md', '/c.md');
    const [a, b, c] = list.tabs;
    await settled();
    a.model.setContent('typed in a');
    c.model.setContent('typed in c');
    expect(await list.closeOthers(b.id)).toBe(false);
    expect(asked).toHaveLength(1);
    expect(asked[0].options).toMatchObject({
      title: 'Unsaved changes',
      message: '2 documents have unsaved changes: "a.md", "c.md". Discard them and close?',
      confirmLabel: 'Discard',
      cancelLabel: 'Cancel',
    });
    expect(list.tabs).toHaveLength(3);
    answer = true;
    expect(await list.closeOthers(b.id)).toBe(true);
    expect(list.tabs.map((t) => t.id)).toEqual([b.id]);
  });

  it('a document saved while the question is open leaves it; with none left unsaved the close goes on', async () => {
    const list = await listOf('/a.md', '/b.md');
    await settled();
    const [a, b] = list.tabs;
    host.on('write_document', (args) => ({ modifiedMs: 2, size: String(args.content).length }));
    a.model.setContent('typed in a');
    b.model.setContent('typed in b');
    const revised: (DialogOptions | null)[] = [];
    setDialogHandler(
      (request) =>
        new Promise((resolve) => {
          asked.push(request);
          request.options.watch?.((next) => {
            revised.push(next);
            if (next === null) resolve(false);
          });
        }),
    );
    const closing = list.closeAll();
    expect(asked[0].options.message).toBe('2 documents have unsaved changes: "a.md", "b.md". Discard them and close?');
    expect(await a.model.saveDocument()).toBe(true);
    expect(revised.map((r) => r?.message)).toEqual(['"b.md" has unsaved changes. Discard it and close?']);
    expect(revised[0]).toMatchObject({ title: 'Unsaved changes', confirmLabel: 'Discard', cancelLabel: 'Cancel' });
    expect(await b.model.saveDocument()).toBe(true);
    expect(revised.at(-1)).toBeNull();
    expect(await closing).toBe(true);
    expect(list.tabs.map(tabPath)).toEqual([null]);
    expect(asked).toHaveLength(1);
  });

  it('clean tabs close without a question', async () => {
    const list = await listOf('/a.md');
    await list.closeAll();
    expect(asked).toEqual([]);
    expect(list.tabs).toHaveLength(1);
    expect(tabPath(list.activeTab)).toBeNull();
  });
});

describe('detaching', () => {
  it('hands out the snapshot; the only tab stays', async () => {
    const list = await listOf('/a.md', '/b.md');
    await settled();
    const [a, b] = list.tabs;
    a.model.setContent('x');
    const seed = { path: '/a.md', content: 'x', savedContent: '# /a.md', modifiedMs: 1, size: 7, eol: '\n', finalNewline: false, encoding: 'utf-8' as const, title: 'a.md' };
    expect(list.detachTab(a.id)).toEqual({ seed, wasLastTab: false });
    expect(list.tabs.map((t) => t.id)).toEqual([b.id]);
    expect(list.detachTab(b.id)?.wasLastTab).toBe(true);
    expect(list.tabs).toHaveLength(1);
  });
});

describe('the documents the tabs own', () => {
  const watchCalls = () => host.calls.filter((c) => c.cmd.endsWith('watch_document')).map((c) => `${c.cmd} ${c.args.path}`);

  it('the strip follows each document: its title once read, its unsaved state as typed', async () => {
    const list = await listOf('/d/a.md');
    const [a] = list.tabs;
    expect(a.title).toBe('Untitled');
    await settled();
    expect(list.tabs[0]).toMatchObject({ path: '/d/a.md', title: 'a.md', isDirty: false, saveStatus: 'saved' });
    list.activeModel.setContent('typed');
    expect(list.tabs[0]).toMatchObject({ isDirty: true, saveStatus: 'unsaved' });
    expect(list.anyDirty).toBe(true);
  });

  it('a closed tab\'s document is closed and its file no longer watched; its edits no longer reach the strip', async () => {
    const list = await listOf('/d/a.md', '/d/b.md');
    await settled();
    const [a] = list.tabs;
    expect(await list.closeTab(a.id)).toBe(true);
    expect(a.model.closed).toBe(true);
    expect(watchCalls()).toEqual(['watch_document /d/a.md', 'watch_document /d/b.md', 'unwatch_document /d/a.md']);
    const before = list.getState();
    a.model.setContent('late');
    expect(list.getState()).toBe(before);
  });

  it('a tab closed while its file is read takes no watch and keeps no text', async () => {
    let answer!: (v: unknown) => void;
    host.on('read_document', () => new Promise((r) => (answer = r)));
    const list = await listOf('/d/a.md', '/d/b.md');
    const [a] = list.tabs;
    await list.closeTab(a.id);
    answer({ content: 'late text', modifiedMs: 1, size: 9, encoding: 'utf-8' });
    await settled();
    await settled();
    expect(a.model.getState().doc.content).toBe('');
    expect(watchCalls().filter((c) => c.endsWith('/d/a.md'))).toEqual([]);
  });

  it('the active tab\'s editor is reachable while it is up; an older editor going changes nothing', () => {
    const list = newList();
    const id = list.activeTab.id;
    const first = { name: 'first' } as unknown as Editor;
    const second = { name: 'second' } as unknown as Editor;
    list.setTabEditor(id, first);
    list.setTabEditor(id, second);
    list.setTabEditor(id, null, first);
    expect(list.activeEditor).toBe(second);
    list.setTabEditor(id, null, second);
    expect(list.activeEditor).toBeNull();
  });

  it('a tab that arrives with its text watches its file and shows its unsaved state', () => {
    const list = newList();
    list.receiveTab({ path: '/d/m.md', content: 'new', savedContent: 'old', modifiedMs: 1, size: 3, eol: '\r\n', finalNewline: false, encoding: 'utf-16le', title: 'm.md' });
    expect(list.activeTab).toMatchObject({ path: '/d/m.md', title: 'm.md', isDirty: true });
    expect(list.activeModel.getState().doc).toMatchObject({ content: 'new', eol: '\r\n', finalNewline: false, encoding: 'utf-16le' });
    expect(watchCalls()).toEqual(['watch_document /d/m.md']);
  });
});

describe('a file that cannot be opened', () => {
  let shown: string[];
  const failingList = () => {
    shown = [];
    host.on('read_document', (args) => {
      if (args.path === '/d/big.md') throw { kind: 'TooLarge' };
      return { content: `# ${args.path}`, modifiedMs: 1, size: 7, encoding: 'utf-8' };
    });
    return new TabList('welcome', env, (m) => shown.push(m));
  };

  it('shows the error and leaves no tab bound to its path', async () => {
    const list = failingList();
    await list.openFileInNewTab('/d/a.md');
    await list.openFileInNewTab('/d/big.md');
    await settled();
    expect(list.tabs.map(tabPath)).toEqual([null, '/d/a.md']);
    expect(tabPath(list.activeTab)).toBe('/d/a.md');
    expect(shown).toEqual(['This file is too large to open in LumenQuill.']);
    expect(host.calls.filter((c) => c.cmd === 'write_document')).toEqual([]);
  });

  it('as the only tab of a restored session leaves an empty untitled tab', async () => {
    const list = failingList();
    list.restoreSession({ openPaths: ['/d/big.md'], activePath: '/d/big.md' });
    await settled();
    expect(list.tabs.map(tabPath)).toEqual([null]);
    expect(list.activeModel.getState().doc.content).toBe('');
    expect(shown).toHaveLength(1);
  });

  it('text typed into its tab while it was read stays, untitled and unbound', async () => {
    const list = failingList();
    await list.openFileInNewTab('/d/big.md');
    list.activeModel.setContent('typed meanwhile');
    await settled();
    expect(list.tabs).toHaveLength(2);
    expect(tabPath(list.activeTab)).toBeNull();
    expect(list.activeTab).toMatchObject({ title: 'Untitled', isDirty: true });
    expect(list.activeModel.getState().doc.content).toBe('typed meanwhile');
  });
});
