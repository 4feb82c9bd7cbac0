import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { setDialogHandler, type DialogRequest } from '../../foundation/dialogs';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { TabList } from './tabList';
import { tabPath } from './tabRecords';

let host: FakeHost;
let asked: DialogRequest[];
let answer: boolean;

beforeEach(() => {
  host = installFakeHost();
  asked = [];
  answer = false;
  setDialogHandler(async (request) => (asked.push(request), answer));
});
afterEach(() => {
  setTransport(null);
  setDialogHandler(null);
});

async function listOf(...paths: string[]) {
  const list = new TabList('welcome');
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
    const list = new TabList('welcome');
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
    list.updateTabMeta(a.id, { isDirty: true, title: 'a.md' });
    list.updateTabMeta(c.id, { isDirty: true, title: 'c.md' });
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
    const [a, b] = list.tabs;
    const seed = { path: '/a.md', content: 'x', savedContent: 'x', modifiedMs: 1, size: 1, eol: '\n', finalNewline: true, encoding: 'utf-8' as const, title: 'a.md' };
    list.registerSnapshotter(a.id, () => seed);
    list.registerSnapshotter(b.id, () => ({ ...seed, path: '/b.md' }));
    expect(list.detachTab(a.id)).toEqual({ seed, wasLastTab: false });
    expect(list.tabs.map((t) => t.id)).toEqual([b.id]);
    expect(list.detachTab(b.id)?.wasLastTab).toBe(true);
    expect(list.tabs).toHaveLength(1);
  });
});
