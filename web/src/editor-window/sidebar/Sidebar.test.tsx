import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { FolderEntry, RecentEntry } from '../../foundation/types';
import { Sidebar, type SidebarProps } from './Sidebar';
import type { MenuTarget } from './sidebarActions';
import { useSidebarResize } from './useSidebarResize';

afterEach(cleanup);

const file = (path: string): FolderEntry => ({ name: path.split('/').pop()!, path, isDir: false });
const dir = (path: string, children: FolderEntry[]): FolderEntry => ({ name: path.split('/').pop()!, path, isDir: true, children });
const recentEntry = (path: string): RecentEntry => ({ path, lastOpenedMs: 1, cursorPos: null, scrollTop: null });

function show(overrides: Partial<SidebarProps> = {}) {
  const opened: string[] = [];
  const menus: { target: MenuTarget; at: { x: number; y: number } }[] = [];
  const props: SidebarProps = {
    widthPx: 260,
    recentFiles: [],
    folderEntries: null,
    folderPath: null,
    activePath: null,
    onOpenPath: (p) => opened.push(p),
    onOpenMenu: (target, at) => menus.push({ target, at }),
    ...overrides,
  };
  const view = render(<Sidebar {...props} />);
  return { ...view, opened, menus, rerender: (more: Partial<SidebarProps>) => view.rerender(<Sidebar {...props} {...more} />) };
}

const texts = (root: HTMLElement, selector: string) => [...root.querySelectorAll(selector)].map((e) => e.textContent);

describe('the sidebar', () => {
  it.each([
    ['no folder', {}, ['Recent'], ['No recent documents yet.']],
    ['an empty folder', { folderPath: '/n', folderEntries: [] }, ['Folder', 'Recent'], ['No Markdown files yet.', 'No recent documents yet.']],
  ])('with %s shows its sections and empty texts', (_, props, headings, empties) => {
    const { container } = show(props);
    expect(texts(container, '.sidebar-section .sidebar-heading')).toEqual(headings);
    expect(texts(container, '.sidebar-empty')).toEqual(empties);
    expect(container.querySelector('nav.sidebar')?.getAttribute('aria-label')).toBe('Files');
  });

  it('draws the tree in the order the host gave, every level shown, folders as rows that do not open', () => {
    const entries = [dir('/n/B', [dir('/n/B/deep', [file('/n/B/deep/z.md')]), file('/n/B/y.md')]), file('/n/A.md'), file('/n/b.md')];
    const { container, opened } = show({ folderPath: '/n', folderEntries: entries });
    expect(texts(container, '.sidebar-tree .sidebar-entry')).toEqual(['B', 'deep', 'z.md', 'y.md', 'A.md', 'b.md']);
    expect(texts(container, '.sidebar-entry--dir')).toEqual(['B', 'deep']);
    fireEvent.click(container.querySelector('.sidebar-entry--dir')!);
    fireEvent.click([...container.querySelectorAll('button.sidebar-entry')].find((b) => b.textContent === 'z.md')!);
    expect(opened).toEqual(['/n/B/deep/z.md']);
  });

  it('marks the active file in both lists and follows a change of the active tab', () => {
    const entries = [dir('/n/d', [file('/n/d/a.md')]), file('/n/b.md')];
    const { container, rerender } = show({ folderPath: '/n', folderEntries: entries, recentFiles: [recentEntry('/n/d/a.md'), recentEntry('/x/c.md')], activePath: '/n/d/a.md' });
    expect(texts(container, '.sidebar-entry--active')).toEqual(['a.md', 'a.md']);
    rerender({ activePath: '/n/b.md' });
    expect(texts(container, '.sidebar-entry--active')).toEqual(['b.md']);
  });

  it.each<[string, string, MenuTarget]>([
    ['the heading', 'Folder', { path: '/n', isDir: true, isRoot: true }],
    ['a folder row', 'd', { path: '/n/d', isDir: true }],
    ['a file', 'a.md', { path: '/n/d/a.md', isDir: false }],
    ['a recent entry', 'c.md', { path: '/x/c.md', isDir: false, fromRecent: true }],
  ])('a right-click on %s opens the menu for it at the pointer', (_, label, target) => {
    const { container, menus } = show({ folderPath: '/n', folderEntries: [dir('/n/d', [file('/n/d/a.md')])], recentFiles: [recentEntry('/x/c.md')] });
    const element = [...container.querySelectorAll('.sidebar-heading, .sidebar-entry')].find((e) => e.textContent === label)!;
    const event = fireEvent.contextMenu(element, { clientX: 12, clientY: 34 });
    expect(event).toBe(false);
    expect(menus).toEqual([{ target, at: { x: 12, y: 34 } }]);
  });
});

describe('resizing the sidebar', () => {
  const pointer = (clientX: number) => ({ clientX, pointerId: 1, preventDefault() {}, currentTarget: document.body }) as never;

  it.each([
    ['a drag to the right', 60, 320],
    ['a drag past the widest', 600, 480],
    ['a drag past the narrowest', -400, 180],
  ])('%s from 260 px is shown clamped and stored once', (_, travel, width) => {
    const commits: number[] = [];
    const { result } = renderHook(() => useSidebarResize(260, (w) => commits.push(w)));
    act(() => result.current.onPointerDown(pointer(300)));
    expect(result.current.isDragging).toBe(true);
    act(() => result.current.onPointerMove(pointer(300 + travel)));
    expect(result.current.displayWidth).toBe(width);
    act(() => result.current.onPointerUp(pointer(300 + travel)));
    expect(commits).toEqual([width]);
    expect(result.current.isDragging).toBe(false);
  });

  it('a cancelled drag stores nothing and shows the stored width again', () => {
    const commits: number[] = [];
    const { result } = renderHook(() => useSidebarResize(600, (w) => commits.push(w)));
    expect(result.current.displayWidth).toBe(600);
    act(() => result.current.onPointerDown(pointer(100)));
    act(() => result.current.onPointerMove(pointer(150)));
    expect(result.current.displayWidth).toBe(480);
    act(() => result.current.onPointerCancel(pointer(150)));
    expect(commits).toEqual([]);
    expect(result.current.displayWidth).toBe(600);
  });
});
