import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../framework/bridge';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import { setDialogHandler, type DialogRequest } from '../../foundation/dialogs';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { updateTexts } from './updateTexts';
import { progressReporter, useUpdater, type UpdaterOptions } from './useUpdater';

let host: FakeHost;
let dialogs: DialogRequest[];
let answer: boolean;
let notices: string[];

const release = { rid: 7, currentVersion: '0.9.8', version: '1.0.0', date: null, body: 'Fixes.' };
const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));
const cmds = () => host.calls.map((c) => c.cmd).filter((c) => c.startsWith('plugin:updater') || c.startsWith('plugin:process') || c.startsWith('plugin:resources'));

beforeEach(() => {
  host = installFakeHost();
  host.on('plugin:app|version', () => '0.9.8');
  host.on('plugin:updater|check', () => release);
  dialogs = [];
  answer = true;
  notices = [];
  setDialogHandler(async (request) => {
    dialogs.push(request);
    return answer;
  });
});
afterEach(() => {
  setDialogHandler(null);
  setTransport(null);
});

function mount(options: Partial<UpdaterOptions> = {}) {
  const props: UpdaterOptions = {
    preferences: { ...defaultPreferences, autoUpdateCheck: false },
    isPrimaryWindow: true,
    anyDirty: false,
    onNotice: (m) => notices.push(m),
    ...options,
  };
  return renderHook((p: UpdaterOptions) => useUpdater(p), { initialProps: props });
}

describe('the update flow', () => {
  it('offers the release, downloads with progress in the banner, installs and restarts', async () => {
    host.on('plugin:updater|download_and_install', (args) => {
      const name = args.onEvent as string;
      host.emit(name, { event: 'Started', data: { contentLength: 200 } });
      host.emit(name, { event: 'Progress', data: { chunkLength: 100 } });
      host.emit(name, { event: 'Progress', data: { chunkLength: 100 } });
      host.emit(name, { event: 'Finished' });
      return null;
    });
    const { result } = mount();
    await settle();
    act(() => result.current.checkForUpdates());
    await settle();
    expect(dialogs[0].options).toMatchObject({
      title: 'Update available',
      message: "LumenQuill 1.0.0 is available. You're on 0.9.8.\n\nFixes.",
      confirmLabel: 'Install & Restart',
      cancelLabel: 'Later',
    });
    expect(notices).toEqual(['Downloading update… 0%', 'Downloading update… 50%', 'Downloading update… 100%']);
    expect(cmds()).toEqual(['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart']);
    expect(host.calls.find((c) => c.cmd === 'plugin:updater|download_and_install')?.args.rid).toBe(7);
  });

  it('with a dirty tab warns in the offer and installs without restarting', async () => {
    const { result } = mount({ anyDirty: true });
    await settle();
    act(() => result.current.checkForUpdates());
    await settle();
    expect(dialogs[0].options.message).toContain(updateTexts.dirtyWarning);
    expect(notices).toEqual([updateTexts.installedForNextStart]);
    expect(cmds()).not.toContain('plugin:process|restart');
  });

  it('releases the update on Later and after a failed installation, and never restarts', async () => {
    answer = false;
    const { result } = mount();
    await settle();
    act(() => result.current.checkForUpdates());
    await settle();
    expect(cmds()).toEqual(['plugin:updater|check', 'plugin:resources|close']);

    answer = true;
    host.on('plugin:updater|download_and_install', () => {
      throw 'the update\'s signature does not match its content';
    });
    act(() => result.current.checkForUpdates());
    await settle();
    expect(notices).toEqual([updateTexts.installFailed]);
    expect(cmds().slice(2)).toEqual(['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:resources|close']);
  });

  it('reports a manual check that fails or finds nothing, and keeps an automatic one silent', async () => {
    host.on('plugin:updater|check', () => {
      throw 'offline';
    });
    const { result } = mount({ preferences: { ...defaultPreferences, autoUpdateCheck: true } });
    await settle();
    expect(cmds()).toEqual(['plugin:updater|check']);
    expect(notices).toEqual([]);
    act(() => result.current.checkForUpdates());
    await settle();
    host.on('plugin:updater|check', () => null);
    act(() => result.current.checkForUpdates());
    await settle();
    expect(notices).toEqual([updateTexts.checkFailed, 'LumenQuill 0.9.8 is the latest version.']);
  });

  it('checks by itself only in main, once, when the preference is on', async () => {
    const off = { ...defaultPreferences, autoUpdateCheck: false };
    const on = { ...defaultPreferences, autoUpdateCheck: true };
    host.on('plugin:updater|check', () => null);
    const other = mount({ isPrimaryWindow: false, preferences: on });
    await settle();
    expect(cmds()).toEqual([]);
    other.unmount();

    const main = mount({ preferences: off });
    await settle();
    expect(cmds()).toEqual([]);
    main.rerender({ preferences: on, isPrimaryWindow: true, anyDirty: false, onNotice: () => {} });
    await settle();
    main.rerender({ preferences: off, isPrimaryWindow: true, anyDirty: false, onNotice: () => {} });
    main.rerender({ preferences: on, isPrimaryWindow: true, anyDirty: false, onNotice: () => {} });
    await settle();
    expect(cmds()).toEqual(['plugin:updater|check']);
  });

  it('runs one check at a time in a window', async () => {
    answer = false;
    let pending: (v: unknown) => void = () => {};
    host.on('plugin:updater|check', () => new Promise((r) => (pending = r)));
    const { result } = mount();
    await settle();
    act(() => result.current.checkForUpdates());
    act(() => result.current.checkForUpdates());
    await settle();
    pending(release);
    await settle();
    act(() => result.current.checkForUpdates()); // the offer is answered: a new check may run
    await settle();
    expect(cmds().filter((c) => c === 'plugin:updater|check')).toHaveLength(2);
  });
});

describe('the progress line', () => {
  it('shows the plain text when no total is reported, and nothing for other events', () => {
    const shown: string[] = [];
    const report = progressReporter((m) => shown.push(m));
    report({ event: 'Started', data: {} });
    report({ event: 'Progress', data: { chunkLength: 5 } });
    report({ event: 'Finished' });
    expect(shown).toEqual(['Downloading update…', 'Downloading update…']);
  });
});
