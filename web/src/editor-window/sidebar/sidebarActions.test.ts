import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { setDialogHandler, type DialogRequest } from '../../foundation/dialogs';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import type { RecentEntry } from '../../foundation/types';
import { TabList } from '../tabs/tabList';
import { tabPath } from '../tabs/tabRecords';
import { createSidebarActions, entryFolder, trashQuestion, type MenuTarget } from './sidebarActions';
import { sidebarMenuGroups, sidebarMenuLabels } from './sidebarMenuItems';

let host: FakeHost;
let asked: DialogRequest[];
let answers: (string | boolean | null)[];
let errors: string[];
let opened: string[];
let recent: RecentEntry[][];
let list: TabList;

const settled = () => new Promise((r) => setTimeout(r, 0));
const cmds = (name: string) => host.calls.filter((c) => c.cmd === name).map((c) => c.args);

beforeEach(async () => {
  host = installFakeHost();
  host.on('read_document', (args) => ({ content: `# ${args.path}`, modifiedMs: 1, size: 7, encoding: 'utf-8' }));
  host.on('add_recent_file', () => []);
  host.on('get_recent_files', () => [{ path: '/n/new.md', lastOpenedMs: 1, cursorPos: null, scrollTop: null }]);
  asked = [];
  answers = [];
  setDialogHandler(async (request) => (asked.push(request), answers.shift() ?? null));
  errors = [];
  opened = [];
  recent = [];
  list = new TabList('welcome', { normalize: (raw: string) => raw, chooseSavePath: async () => null });
  list.restoreSession({ openPaths: ['/n/docs/a.md', '/n/docs/sub/b.md', '/n/other.md'], activePath: null });
  await settled();
});
afterEach(() => {
  setTransport(null);
  setDialogHandler(null);
});

const actions = () =>
  createSidebarActions({
    openPath: (p) => opened.push(p),
    retargetTabPaths: list.retargetTabPaths,
    onRecentFilesChanged: (entries) => recent.push(entries),
    onError: (m) => errors.push(m),
  });

describe('the folder an action works in', () => {
  it.each<[MenuTarget, string | null]>([
    [{ path: '/n/docs', isDir: true }, '/n/docs'],
    [{ path: '/n/docs/a.md' }, '/n/docs'],
    [{ path: 'a.md' }, null],
  ])('%j works in %s', (target, folder) => expect(entryFolder(target)).toBe(folder));

  it('without a folder nothing is asked', async () => {
    await actions().newFile({ path: 'a.md' });
    expect(asked).toEqual([]);
  });
});

describe('renaming', () => {
  it('a folder holding open files moves their tabs, titles included, and reads the recent list again', async () => {
    host.on('rename_entry', () => '/n/notes');
    answers = ['notes'];
    await actions().rename({ path: '/n/docs', isDir: true });
    expect(asked[0].options).toMatchObject({ title: 'Rename', message: 'New name', initialValue: 'docs', confirmLabel: 'Rename' });
    expect(cmds('rename_entry')).toEqual([{ path: '/n/docs', newName: 'notes' }]);
    expect(list.tabs.map(tabPath)).toEqual(['/n/notes/a.md', '/n/notes/sub/b.md', '/n/other.md']);
    expect(list.tabs.map((t) => t.title)).toEqual(['a.md', 'b.md', 'other.md']);
    expect(recent).toHaveLength(1);
  });

  it.each([
    ['the same name', 'a.md'],
    ['no answer', null],
  ])('%s changes nothing and asks the host nothing', async (_, answer) => {
    answers = [answer];
    await actions().rename({ path: '/n/docs/a.md' });
    expect(cmds('rename_entry')).toEqual([]);
    expect(list.tabs.map(tabPath)).toEqual(['/n/docs/a.md', '/n/docs/sub/b.md', '/n/other.md']);
  });

  it.each([
    ['AlreadyExists', 'Something with that name already exists here.'],
    ['InvalidName', 'A name can\'t contain / \\ : * ? " < > | or be "." or "..".'],
  ])('a refusal (%s) shows its text and leaves the tabs and recent list alone', async (kind, text) => {
    host.on('rename_entry', () => {
      throw { kind };
    });
    answers = ['b.md'];
    await actions().rename({ path: '/n/docs/a.md' });
    expect(errors).toEqual([text]);
    expect(list.tabs.map(tabPath)).toEqual(['/n/docs/a.md', '/n/docs/sub/b.md', '/n/other.md']);
    expect(recent).toEqual([]);
  });
});

describe('creating', () => {
  it('a new file is made in the folder of the entry and opened', async () => {
    host.on('create_markdown_file', (args) => `${args.dir}/${args.name}.md`);
    answers = ['ideas'];
    await actions().newFile({ path: '/n/docs/a.md' });
    expect(asked[0].options).toMatchObject({ title: 'New File', message: 'File name', placeholder: 'Untitled.md', confirmLabel: 'Create' });
    expect(cmds('create_markdown_file')).toEqual([{ dir: '/n/docs', name: 'ideas' }]);
    expect(opened).toEqual(['/n/docs/ideas.md']);
  });

  it.each([
    ['newFile', 'create_markdown_file'],
    ['newFolder', 'create_folder'],
  ] as const)('%s refused by the host shows its text and opens nothing', async (action, cmd) => {
    host.on(cmd, () => {
      throw { kind: 'AlreadyExists' };
    });
    answers = ['x'];
    await actions()[action]({ path: '/n', isDir: true, isRoot: true });
    expect(errors).toEqual(['Something with that name already exists here.']);
    expect(opened).toEqual([]);
  });
});

describe('moving to the trash', () => {
  it.each<[MenuTarget, string]>([
    [{ path: '/n/docs', isDir: true }, 'Move the folder "docs" and everything in it to the Trash?'],
    [{ path: '/n/docs/a.md' }, 'Move "a.md" to the Trash?'],
  ])('asks about %j with its own words', (target, text) => expect(trashQuestion(target)).toBe(text));

  it('an open file goes to the trash, its tab stays and the recent list is read again', async () => {
    answers = [true];
    await actions().moveToTrash({ path: '/n/docs/a.md' });
    expect(asked[0].options).toMatchObject({ title: 'Move to Trash', confirmLabel: 'Move to Trash', cancelLabel: 'Cancel' });
    expect(cmds('move_to_trash')).toEqual([{ path: '/n/docs/a.md' }]);
    expect(list.tabs.map(tabPath)).toContain('/n/docs/a.md');
    expect(recent).toHaveLength(1);
  });

  it('a cancel moves nothing', async () => {
    answers = [false];
    await actions().moveToTrash({ path: '/n/docs/a.md' });
    expect(cmds('move_to_trash')).toEqual([]);
  });
});

describe('the menu of a sidebar entry', () => {
  const labels = (target: MenuTarget, open: boolean) => sidebarMenuGroups(target, open).map((g) => g.map((k) => sidebarMenuLabels[k]));
  it.each<[string, MenuTarget, boolean, string[][]]>([
    ['the folder heading', { path: '/n', isDir: true, isRoot: true }, false, [['New File', 'New Folder'], ['Copy Path', 'Reveal in File Explorer']]],
    ['a folder', { path: '/n/d', isDir: true }, false, [['New File', 'New Folder'], ['Rename', 'Copy Path', 'Reveal in File Explorer'], ['Move to Trash']]],
    ['an open file', { path: '/n/a.md' }, true, [['Open', 'New File', 'New Folder'], ['Rename', 'Copy Path', 'Reveal in File Explorer'], ['Close', 'Move to Trash']]],
    ['a recent file not open', { path: '/n/a.md', fromRecent: true }, false, [['Open'], ['Copy Path', 'Reveal in File Explorer'], ['Remove from Recent', 'Move to Trash']]],
    ['an open recent file', { path: '/n/a.md', fromRecent: true }, true, [['Open'], ['Copy Path', 'Reveal in File Explorer'], ['Close', 'Remove from Recent', 'Move to Trash']]],
  ])('%s', (_, target, open, expected) => expect(labels(target, open)).toEqual(expected));
});
