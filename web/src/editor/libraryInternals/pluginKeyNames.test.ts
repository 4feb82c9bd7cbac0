import { Editor } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { tableEditingKey } from '@tiptap/pm/tables';
import { afterEach, describe, expect, test } from 'vitest';
import { createEditorExtensions } from '../createEditorExtensions';
import { hasKeyName, libraryPluginNames, madeWithKey, pluginWithKeyName } from './pluginKeyNames';

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

// What prosemirror-state and the editor's packages are relied on to keep as they are.
describe('plugins found by their key names', () => {
  test('a key named "x" gives its plugins the names "x$", then "x$1"', () => {
    const first = new Plugin({ key: new PluginKey('keyNameProbe') });
    const second = new Plugin({ key: new PluginKey('keyNameProbe') });
    expect([hasKeyName(first, 'keyNameProbe'), hasKeyName(second, 'keyNameProbe'), hasKeyName(first, 'keyName')]).toEqual([true, true, false]);
    expect(pluginWithKeyName([new Plugin({}), second, first], 'keyNameProbe')).toBe(second);
    expect([madeWithKey(first, first.spec.key!), madeWithKey(second, first.spec.key!)]).toEqual([true, false]);
  });

  test("the table package's plugin is told by its exported key", () => {
    editor = new Editor({ extensions: createEditorExtensions({ highlight: false }), content: '<p>a</p>' });
    expect(editor.state.plugins.filter((plugin) => madeWithKey(plugin, tableEditingKey))).toHaveLength(1);
  });

  test.each(Object.entries(libraryPluginNames))('the library plugin looked up as %s is there under the name "%s"', (_use, name) => {
    editor = new Editor({ extensions: createEditorExtensions({ highlight: false }), content: '<p>a</p>' });
    expect(pluginWithKeyName(editor.state.plugins, name)).toBeDefined();
  });
});
