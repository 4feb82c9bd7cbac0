import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { TabList } from './tabList';
import { createTabTransfer } from './tabTransfer';
import { bootstrapTabId, tabPath } from './tabRecords';

let host: FakeHost;
let shown: string[];
let destroyed: number;

const env = { normalize: (raw: string) => raw, chooseSavePath: async () => null };
const settled = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  host = installFakeHost();
  host.on('read_document', (args) => ({ content: `# ${args.path}`, modifiedMs: 5, size: 9, encoding: 'utf-16le' }));
  host.on('add_recent_file', () => []);
  shown = [];
  destroyed = 0;
});
afterEach(() => setTransport(null));

/** A window with tabs for `paths` (all read in), the second one typed into, and its transfer. */
async function windowWith(...paths: string[]) {
  const list = new TabList('welcome', env);
  list.restoreSession({ openPaths: paths, activePath: null });
  await settled();
  list.tabs[1]?.model.setContent('typed, unsaved');
  const transfer = createTabTransfer(list.detachTab, list.receiveTab, (m) => shown.push(m), async () => {
    destroyed++;
  });
  return { list, transfer };
}

const sent = (cmd: string) => host.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

describe('moving a tab out', () => {
  it('into a new window: the tab leaves at once and travels with its unsaved text and file facts', async () => {
    let answer!: (v: unknown) => void;
    host.on('open_editor_window', () => new Promise((r) => (answer = r)));
    const { list, transfer } = await windowWith('/d/a.md', '/d/b.md', '/d/c.md');
    const b = list.tabs[1];
    const moving = transfer.detachToNewWindow(b.id, 300, 400);
    expect(list.tabs.map(tabPath)).toEqual(['/d/a.md', '/d/c.md']);
    expect(sent('open_editor_window')).toEqual([
      {
        seed: { path: '/d/b.md', content: 'typed, unsaved', savedContent: '# /d/b.md', modifiedMs: 5, size: 9, eol: '\n', finalNewline: false, encoding: 'utf-16le', title: 'b.md' },
        x: 300,
        y: 400,
      },
    ]);
    answer('editor-1');
    await moving;
    expect(b.model.closed).toBe(true);
    expect(shown).toEqual([]);
    expect(destroyed).toBe(0);
  });

  it.each([
    ['into another window', (t: ReturnType<typeof createTabTransfer>, id: string) => t.reattachToWindow(id, 'editor-7'), 'move_tab_to_window'],
    ['into a new window', (t: ReturnType<typeof createTabTransfer>, id: string) => t.detachToNewWindow(id, 1, 2), 'open_editor_window'],
  ])('%s, the window\'s only tab: it stays until sent, then the window goes without asking', async (_name, run, cmd) => {
    const { list, transfer } = await windowWith('/d/a.md');
    list.activeModel.setContent('unsaved');
    await run(transfer, list.activeTab.id);
    expect(sent(cmd)).toHaveLength(1);
    expect(list.tabs).toHaveLength(1);
    expect(destroyed).toBe(1);
  });

  it('a move that fails brings the tab back at the end, active, unsaved, and says why', async () => {
    host.on('move_tab_to_window', () => {
      throw { kind: 'NotFound' };
    });
    const { list, transfer } = await windowWith('/d/a.md', '/d/b.md', '/d/c.md');
    await transfer.reattachToWindow(list.tabs[1].id, 'editor-gone');
    expect(list.tabs.map(tabPath)).toEqual(['/d/a.md', '/d/c.md', '/d/b.md']);
    expect(list.activeTab).toMatchObject({ path: '/d/b.md', isDirty: true, saveStatus: 'unsaved' });
    expect(list.activeModel.getState().doc).toMatchObject({ content: 'typed, unsaved', encoding: 'utf-16le', modifiedMs: 5 });
    expect(shown).toEqual(['That file or folder could not be found.']);
    expect(destroyed).toBe(0);
  });

  it('a failed move of the only tab leaves it where it was and the window open', async () => {
    host.on('open_editor_window', () => {
      throw { kind: 'Unknown' };
    });
    const { list, transfer } = await windowWith('/d/a.md');
    const only = list.activeTab;
    await transfer.detachToNewWindow(only.id, 0, 0);
    expect(list.tabs).toEqual([only]);
    expect(only.model.closed).toBe(false);
    expect(shown).toEqual(['Something went wrong.']);
    expect(destroyed).toBe(0);
  });

  it('an unknown tab sends nothing', async () => {
    const { transfer } = await windowWith('/d/a.md');
    await transfer.reattachToWindow('tab-none', 'editor-1');
    expect(sent('move_tab_to_window')).toEqual([]);
  });
});

describe('taking a tab in', () => {
  const seed = { path: '/d/m.md', content: 'moved', savedContent: 'old', modifiedMs: 1, size: 3, eol: '\n', finalNewline: true, encoding: 'utf-8' as const, title: 'm.md' };

  it('the window\'s seed replaces an untouched welcome tab, first and active', () => {
    const list = new TabList('welcome', env);
    list.openNewTab();
    list.seedInitialTab(seed);
    expect(list.tabs.map(tabPath)).toEqual(['/d/m.md', null]);
    expect(list.tabs.some((t) => t.id === bootstrapTabId)).toBe(false);
    expect(list.activeTab).toMatchObject({ path: '/d/m.md', isDirty: true });
  });

  it('a welcome tab the user typed into stays after the seed', () => {
    const list = new TabList('welcome', env);
    list.activeModel.setContent('my notes');
    list.seedInitialTab(seed);
    expect(list.tabs.map((t) => t.id)).toEqual([list.tabs[0].id, bootstrapTabId]);
    expect(list.tabs[1].model.getState().doc.content).toBe('my notes');
    expect(tabPath(list.activeTab)).toBe('/d/m.md');
  });
});
