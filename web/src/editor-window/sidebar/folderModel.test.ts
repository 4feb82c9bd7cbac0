import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../framework/fakeBridge';
import type { FolderEntry, FolderListing } from '../../foundation/types';
import { folderGoneNotice, folderRefreshDelayMs, keepUnchanged, SidebarFolder, truncatedFolderNotice } from './folderModel';

const file = (path: string): FolderEntry => ({ name: path.split('/').pop()!, path, isDir: false });
const dir = (path: string, children: FolderEntry[]): FolderEntry => ({ name: path.split('/').pop()!, path, isDir: true, children });

let bridge: FakeBridge;
let listing: FolderListing | 'fails';
let notices: string[];
let folder: SidebarFolder;
let detach: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  bridge = installFakeBridge();
  listing = { entries: [file('/n/a.md')], truncated: false };
  bridge.on('list_markdown_folder', () => {
    if (listing === 'fails') throw { kind: 'NotFound' };
    return listing;
  });
  bridge.on('watch_folder', () => null).on('unwatch_folder', () => null);
  notices = [];
  folder = new SidebarFolder((m) => notices.push(m));
  detach = folder.attach();
});

afterEach(() => {
  detach();
  bridge.uninstall();
  vi.useRealTimers();
});

/** Lets the fake host's replies arrive. */
const settle = () => vi.advanceTimersByTimeAsync(0);

describe('the sidebar folder', () => {
  it('shows a loaded folder and holds one watch on it, given back when another folder replaces it', async () => {
    await folder.loadFolder('/n');
    expect(folder.getState()).toEqual({ folderPath: '/n', folderEntries: [file('/n/a.md')] });
    await folder.loadFolder('/n');
    expect(bridge.callsTo('watch_folder')).toEqual([{ path: '/n' }]);
    listing = { entries: [], truncated: false };
    await folder.loadFolder('/m');
    expect(bridge.callsTo('unwatch_folder')).toEqual([{ path: '/n' }]);
    expect(bridge.callsTo('watch_folder')).toEqual([{ path: '/n' }, { path: '/m' }]);
    detach();
    expect(bridge.callsTo('unwatch_folder')).toEqual([{ path: '/n' }, { path: '/m' }]);
  });

  it.each([
    [true, [truncatedFolderNotice]],
    [false, []],
  ])('a listing with truncated %s gives notices %j', async (truncated, expected) => {
    listing = { entries: [file('/n/a.md')], truncated };
    await folder.loadFolder('/n');
    expect(notices).toEqual(expected);
    // A re-listing never repeats the notice.
    folder.folderChanged('/n');
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs);
    expect(notices).toEqual(expected);
  });

  it('a folder that cannot be listed is not shown and its failure goes to the caller', async () => {
    listing = 'fails';
    await expect(folder.loadFolder('/gone')).rejects.toEqual({ kind: 'NotFound' });
    expect(folder.getState()).toEqual({ folderPath: null, folderEntries: null });
    expect(bridge.callsTo('watch_folder')).toEqual([]);
  });

  it('a burst of changes is listed once, the delay after the last event; other folders are not heard', async () => {
    await folder.loadFolder('/n');
    const before = bridge.callsTo('list_markdown_folder').length;
    for (let i = 0; i < 5; i++) {
      folder.folderChanged('/n');
      folder.folderChanged('/n/');
      folder.folderChanged('/other');
      await vi.advanceTimersByTimeAsync(20);
    }
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs - 21);
    expect(bridge.callsTo('list_markdown_folder').length).toBe(before);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.callsTo('list_markdown_folder').length).toBe(before + 1);
  });

  it('shows a file made by another program after the re-listing', async () => {
    await folder.loadFolder('/n');
    listing = { entries: [file('/n/a.md'), file('/n/b.md')], truncated: false };
    folder.folderChanged('/n');
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs);
    expect(folder.getState().folderEntries?.map((e) => e.path)).toEqual(['/n/a.md', '/n/b.md']);
  });

  it('a folder that went away is closed once with a notice, its watch given back, and nothing retried', async () => {
    await folder.loadFolder('/n');
    listing = 'fails';
    folder.folderChanged('/n');
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs);
    expect(folder.getState()).toEqual({ folderPath: null, folderEntries: null });
    expect(notices).toEqual([folderGoneNotice('/n')]);
    expect(bridge.callsTo('unwatch_folder')).toEqual([{ path: '/n' }]);
    const calls = bridge.callsTo('list_markdown_folder').length;
    folder.folderChanged('/n');
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs * 4);
    expect(bridge.callsTo('list_markdown_folder').length).toBe(calls);
    expect(notices).toHaveLength(1);
  });

  it('a re-listing of the old folder that answers after another folder was opened is not shown', async () => {
    await folder.loadFolder('/n');
    let answer: (l: FolderListing) => void = () => {};
    bridge.on('list_markdown_folder', (args) =>
      args.path === '/n' ? new Promise<FolderListing>((r) => (answer = r)) : { entries: [file('/m/z.md')], truncated: false },
    );
    folder.folderChanged('/n');
    await vi.advanceTimersByTimeAsync(folderRefreshDelayMs);
    await folder.loadFolder('/m');
    answer({ entries: [file('/n/late.md')], truncated: false });
    await settle();
    expect(folder.getState()).toEqual({ folderPath: '/m', folderEntries: [file('/m/z.md')] });
  });

  it('a watch that cannot be held is only reported on the console', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    bridge.on('watch_folder', () => {
      throw { kind: 'Unknown' };
    });
    await folder.loadFolder('/n');
    await settle();
    expect(warn).toHaveBeenCalledWith('[lumenquill] not watching /n: Something went wrong.');
    expect(notices).toEqual([]);
    expect(folder.getState().folderPath).toBe('/n');
    warn.mockRestore();
  });
});

describe('keeping unchanged parts of the tree across listings', () => {
  const tree = () => [dir('/n/docs', [file('/n/docs/x.md'), dir('/n/docs/deep', [file('/n/docs/deep/y.md')])]), dir('/n/misc', [file('/n/misc/m.md')]), file('/n/a.md')];

  it('answers the shown tree itself when nothing changed', () => {
    const before = tree();
    expect(keepUnchanged(before, tree())).toBe(before);
  });

  it('keeps every folder that did not change and renews only the path to a change', () => {
    const before = tree();
    const next = tree();
    next[0].children![1].children!.push(file('/n/docs/deep/z.md'));
    const merged = keepUnchanged(before, next);
    expect(merged).toEqual(next);
    expect(merged[1]).toBe(before[1]);
    expect(merged[2]).toBe(before[2]);
    expect(merged[0]).not.toBe(before[0]);
    expect(merged[0].children![0]).toBe(before[0].children![0]);
    expect(merged[0].children![1]).not.toBe(before[0].children![1]);
  });

  it.each([
    ['a removed entry', (t: FolderEntry[]) => t.slice(1)],
    ['a reordered level', (t: FolderEntry[]) => [t[1], t[0], t[2]]],
    ['a file that became a folder', (t: FolderEntry[]) => [t[0], t[1], dir('/n/a.md', [])]],
  ])('follows %s in the order the host gave', (_, change) => {
    const before = tree();
    const next = change(tree());
    expect(keepUnchanged(before, next)).toEqual(next);
  });
});
